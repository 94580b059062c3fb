/*
 * Shows the state of one file list row as a single view out of six: a progress bar, three buttons,
 * an error icon or a pending mark. The views share one grid cell and are made by their getters on
 * first use. configure() sets the cell up from a record and shows the matching view; setProgress()
 * then updates the running figure without a full pass. Clicks are passed to the delegate with the
 * cell itself as the argument.
 */
#include "app/ViewControllers/MainPage/QNActionCell.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Controls/ErrorFileActionButton.h"
#include "app/Controls/PendingOperationView.h"
#include "app/Controls/PreviewArchiveActionButton.h"
#include "app/Controls/QNCancellableProgressView.h"
#include "app/Controls/RevealCompressedFileActionButton.h"
#include "app/Controls/RevealExtractedButton.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

QNActionCell::QNActionCell(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setAutoFillBackground(false);
}

// Fills the slot on the first call and returns the same view afterwards. The slot is taken by
// reference so that the member itself is set. All views go to grid position 0, 0 and lie on top of
// each other, so a new one starts hidden and configure() must show no more than one. The cast
// relies on the grid layout set in the constructor.
template <typename View>
View* QNActionCell::pinned(View*& slot, const char* objectName) {
    if (!slot) {
        slot = new View(this);
        slot->setObjectName(QLatin1String(objectName));
        static_cast<QGridLayout*>(layout())->addWidget(slot, 0, 0);
        slot->hide();
    }
    return slot;
}

QNCancellableProgressView* QNActionCell::progressActionView() {
    // Read before pinned(), which fills the member: read afterwards it would always be true and
    // the button would never be connected. Connecting on each call instead would report one click
    // several times. The button getters below follow the same order.
    const bool made = m_progressActionView;
    auto* view = pinned(m_progressActionView, "progressActionView");
    if (!made) {
        // The delegate is looked up at the click, not now, so it may be set after the view is
        // made; without one the click does nothing.
        connect(view->cancelButton(), &QAbstractButton::clicked, this, [this] {
            if (m_delegate)
                m_delegate->cancelExtraction(this);
        });
    }
    return view;
}

PreviewArchiveActionButton* QNActionCell::previewArchiveButton() {
    const bool made = m_previewArchiveButton;
    auto* button = pinned(m_previewArchiveButton, "previewArchiveButton");
    if (!made) {
        button->setAccessibleName(localizedString(QStringLiteral("QNActionCell.Button.Preview")));
        button->setToolTip(button->accessibleName());
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (m_delegate)
                m_delegate->previewArchive(this);
        });
    }
    return button;
}

RevealCompressedFileActionButton* QNActionCell::revalCompressedArchiveActionButton() {
    const bool made = m_revalCompressedArchiveActionButton;
    auto* button = pinned(m_revalCompressedArchiveActionButton, "revalCompressedArchiveActionButton");
    if (!made) {
        button->setAccessibleName(localizedString(QStringLiteral("QNActionCell.Button.RevealCompressed")));
        button->setToolTip(button->accessibleName());
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (m_delegate)
                m_delegate->revealCompressedFile(this);
        });
    }
    return button;
}

RevealExtractedButton* QNActionCell::revealExtractedActionButton() {
    const bool made = m_revealExtractedActionButton;
    auto* button = pinned(m_revealExtractedActionButton, "revealExtractedActionButton");
    if (!made) {
        button->setAccessibleName(localizedString(QStringLiteral("QNActionCell.Button.RevealExtracted")));
        button->setToolTip(button->accessibleName());
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (m_delegate)
                m_delegate->revealExtractedFile(this);
        });
    }
    return button;
}

ErrorFileActionButton* QNActionCell::errorActionButton() {
    auto* button = pinned(m_errorActionButton, "errorActionButton");
    // An icon only: it tells, it does nothing.
    button->setEnabled(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

PendingOperationView* QNActionCell::pendingActionButton() {
    return pinned(m_pendingActionButton, "pendingActionButton");
}

// Takes a fraction, not a percentage: 0.4567 gives "45.7%" and 1 gives "100.0%".
QString QNActionCell::percentText(double fraction) {
    return QString::asprintf("%.1f%%", fraction * 100.0);
}

// Changes the bar and its main text, but neither the bar's range nor which view is visible, so
// configure() must already have put the cell into a state with a determinate bar. A negative
// fraction has no special meaning here, unlike in configure().
void QNActionCell::setProgress(double fraction) {
    auto* view = progressActionView();
    view->setProgress(fraction);
    view->primaryTextField()->setText(percentText(fraction));
}

// Sets the cell up from the record alone, so it can be called again for any change of state. Each
// case that shows the progress view sets its cancel button, range and both texts, because the view
// still carries what the state before left there.
void QNActionCell::configure(const QNFile& file) {
    QWidget* visible = nullptr;
    auto* progress = progressActionView();
    auto* bar = progress->progressIndicator();
    auto setDeterminate = [bar](bool determinate) {
        // A bar with no range is Qt's spinner: it animates by itself while shown.
        if (determinate)
            bar->setRange(0, 1000);
        else
            bar->setRange(0, 0);
    };
    switch (file.actionStatus) {
    // Nothing is picked, so the loop at the end hides all six views.
    case QNFileActionStatus::new_:
        break;
    case QNFileActionStatus::pending:
        visible = pendingActionButton();
        break;
    case QNFileActionStatus::extractionParsing:
        visible = progress;
        // Only extracting offers cancelling, as the button's click is wired to cancelExtraction().
        progress->cancelButton()->hide();
        setDeterminate(false);
        progress->primaryTextField()->setText(localizedString(QStringLiteral("QNActionCell.Status.Parsing")));
        progress->secondaryTextField()->setText(QString());
        break;
    case QNFileActionStatus::extracting:
        visible = progress;
        progress->cancelButton()->show();
        setDeterminate(true);
        progress->setProgress(file.progress);
        progress->primaryTextField()->setText(percentText(file.progress));
        // A record without a second text clears the line instead of leaving the old one.
        progress->secondaryTextField()->setText(file.secondaryProgressText.value_or(QString()));
        break;
    case QNFileActionStatus::compressing:
        visible = progress;
        progress->cancelButton()->hide();
        // A negative progress means that the share done is not known: the spinner and a plain
        // status word stand in for bar and percentage. Zero is a known value and shows "0.0%".
        if (file.progress >= 0) {
            setDeterminate(true);
            progress->setProgress(file.progress);
            progress->primaryTextField()->setText(percentText(file.progress));
        } else {
            setDeterminate(false);
            progress->primaryTextField()->setText(
                localizedString(QStringLiteral("QNActionCell.Status.Compressing")));
        }
        progress->secondaryTextField()->setText(QString());
        break;
    case QNFileActionStatus::readyToPreview:
        visible = previewArchiveButton();
        break;
    case QNFileActionStatus::extractingDone:
        visible = revealExtractedActionButton();
        // The bar is hidden in this state; it is stopped and emptied here so that it neither keeps
        // spinning nor holds the finished value.
        setDeterminate(true);
        progress->setProgress(0);
        break;
    case QNFileActionStatus::compressingDone:
        visible = revalCompressedArchiveActionButton();
        break;
    // Both endings show the same icon; the cell does not tell them apart.
    case QNFileActionStatus::cancelled:
    case QNFileActionStatus::error:
        visible = errorActionButton();
        break;
    }
    // Calling all the getters means that all six views exist after the first configure(). Going
    // through the whole list also hides the view of the state before, without having to remember
    // which it was.
    const QList<QWidget*> views{progress,
                                previewArchiveButton(),
                                revalCompressedArchiveActionButton(),
                                revealExtractedActionButton(),
                                errorActionButton(),
                                pendingActionButton()};
    // Each getter makes its view when missing, so none is null.
    for (QWidget* view : views)
        view->setVisible(view == visible); // NOLINT(clang-analyzer-core.CallAndMessage)
}
