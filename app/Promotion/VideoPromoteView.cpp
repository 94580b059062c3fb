/*
 * Lays a player banner over a container and rearranges its grid to suit the width it is given.
 * showIn() replaces an earlier banner and sets the media file before attaching the new one.
 * Opening reports a usage event and leaves the banner up, while closing removes it; both then run
 * closeHandler if one is set.
 */
#include "app/Promotion/VideoPromoteView.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/Addresses.h"
#include "app/Common/Support/QNUtil.h"
#include "app/Promotion/BundledPage.h"
#include "ui_VideoPromoteView.h"

#include <QGridLayout>

VideoPromoteView::VideoPromoteView(QWidget* parent)
    : PlayerPromotion(parent)
    , m_ui(std::make_unique<Ui::VideoPromoteView>()) {
    braxen::Bundle::ensureLoaded();
    m_ui->setupUi(this);
    setUpUI();
}

VideoPromoteView::~VideoPromoteView() = default;

VideoPromoteView* VideoPromoteView::showIn(QWidget* container, const QUrl& mediaFile) {
    removeFrom(container);
    auto* banner = new VideoPromoteView(container);
    banner->mediaFileURL = mediaFile;
    banner->attach(container);
    return banner;
}

void VideoPromoteView::removeFrom(QWidget* container) {
    removeAll<VideoPromoteView>(container);
}

void VideoPromoteView::setUpUI() {
    VideoPromoteView::refreshAppearance();
    setUpOpenButton(m_ui->btnOpen);
    m_ui->lblDescription->setText(localizedString(QStringLiteral("Promote.Player.Description")));
    m_ui->btnClose->setToolTip(localizedString(QStringLiteral("Promote.Button.Close")));
    connect(m_ui->btnOpen, &QPushButton::clicked, this, &VideoPromoteView::clickOpen);
    connect(m_ui->btnClose, &QToolButton::clicked, this, &VideoPromoteView::clickClose);
}

// Suppose side margins of 12, spacing 8, a close button of 20, an icon of 48, padding of 10, an
// open button of 100 and a textRoom of 168. Width 500 leaves text at 448 and 266 for the sentence,
// so everything fits in one row. Width 300 leaves 66 there, but 192 beside the icon, so the button
// moves below. Width 250 leaves 142 beside the icon, so the icon goes too.
void VideoPromoteView::arrangeFor(int width) {
    QGridLayout* grid = m_ui->rootLayout;
    const QMargins margins = grid->contentsMargins();
    const int spacing = grid->horizontalSpacing();
    // A sentence narrower than this wraps into a column of single words.
    const int textRoom = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24;
    const int open = m_ui->btnOpen->sizeHint().width();
    const int icon = m_ui->appIcon->minimumWidth() + spacing;
    const int text = width - margins.left() - margins.right() - m_ui->btnClose->sizeHint().width() - spacing;
    const bool oneRow =
        text - icon - m_ui->paddingView->minimumWidth() - spacing - open - spacing >= textRoom;
    // In the stacked form the sentence and the button share the same columns, so the space beside
    // the icon must hold the wider of the two.
    const bool withIcon = oneRow || text - icon >= std::max(textRoom, open);

    // Both leave the grid before being placed again, because their cells and spans differ between
    // the two forms. Removing them from the layout neither hides nor deletes them.
    grid->removeWidget(m_ui->lblDescription);
    grid->removeWidget(m_ui->btnOpen);
    if (oneRow) {
        grid->addWidget(m_ui->lblDescription, 1, 1);
        grid->addWidget(m_ui->btnOpen, 0, 3, 2, 1, Qt::AlignVCenter);
    } else {
        grid->addWidget(m_ui->lblDescription, 1, 1, 1, 3);
        grid->addWidget(m_ui->btnOpen, 2, 1, 1, 3, Qt::AlignLeft);
    }
    m_ui->paddingView->setVisible(oneRow);
    m_ui->appIcon->setVisible(withIcon);
}

void VideoPromoteView::refreshAppearance() {
    if (QNUtil::isDarkMode())
        setBackground(QColor::fromRgbF(0, 0, 0, 0.9f), QColor(235, 235, 240));
    else
        setBackground(QColor::fromRgbF(1, 1, 1, 0.9f), QColor(30, 30, 34));
}

void VideoPromoteView::clickOpen() {
    if (QNUtil::installedMediaPlayerURL().installed) {
        // Reported before the action, so the event is sent whether or not opening succeeds.
        Q_EMIT usageEvent(QStringLiteral("VideoPromote_OpenPlayer"));
        openWithPlayer();
    } else {
        Q_EMIT usageEvent(QStringLiteral("VideoPromote_OpenStore"));
        promotion::openConfiguredPage(braxen::Addresses::mediaPlayerStorePage, promotion::BundledPage::store,
                                      this);
    }
    if (closeHandler)
        closeHandler();
}

void VideoPromoteView::clickClose() {
    // Unlike clickOpen(), this runs the handler after the removal, so it works on a copy and not
    // on the banner's member.
    const std::function<void()> handler = closeHandler;
    removeFromSuperview();
    if (handler)
        handler();
}
