/*
 * Steps through a list of files and shows the current one in an embedded preview. The buttons, the
 * arrow keys and setItems() change only the list or the index and then call showCurrent(), which
 * brings the controls, the title and the preview into line with them. m_current is -1 exactly when
 * the list is empty. The shared panel outlives being closed, so the same window is used again
 * until the application quits.
 */
#include "platform/widgets/QuickLookPanel.h"

#include "platform/widgets/QuickLookView.h"
#include "platform/widgets/WindowActivation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform {

QuickLookPanel::QuickLookPanel(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("quickLookPanel"));
    // Closing only hides the panel, so the shared one keeps its items and can be presented again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowModality(Qt::NonModal);
    resize(720, 540);

    m_view = new QuickLookView(this);
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("quickLookPrevious"));
    m_previous->setArrowType(Qt::LeftArrow);
    m_previous->setToolTip(tr("Previous"));
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("quickLookNext"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->setToolTip(tr("Next"));
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("quickLookCounter"));
    connect(m_previous, &QToolButton::clicked, this, &QuickLookPanel::showPrevious);
    connect(m_next, &QToolButton::clicked, this, &QuickLookPanel::showNext);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_previous);
    bar->addWidget(m_next);
    bar->addStretch();
    bar->addWidget(m_counter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    // Window-wide, so they work whichever part of the preview has the focus.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Space)}) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    auto* next = new QShortcut(QKeySequence(Qt::Key_Right), this);
    connect(next, &QShortcut::activated, this, &QuickLookPanel::showNext);
    auto* previous = new QShortcut(QKeySequence(Qt::Key_Left), this);
    connect(previous, &QShortcut::activated, this, &QuickLookPanel::showPrevious);
}

namespace {

// Kept apart from shared() so that sharedExists() can look without creating. The QPointer turns
// null when the panel is deleted, so a deleted panel is not handed out.
QPointer<QuickLookPanel>& sharedPanel() {
    static QPointer<QuickLookPanel> panel;
    return panel;
}

} // namespace

QuickLookPanel* QuickLookPanel::shared() {
    QPointer<QuickLookPanel>& panel = sharedPanel();
    if (!panel) {
        panel = new QuickLookPanel;
        // A window without a parent is not deleted by anyone else.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, panel.data(), &QObject::deleteLater);
    }
    return panel;
}

bool QuickLookPanel::sharedExists() {
    return !sharedPanel().isNull();
}

void QuickLookPanel::present() {
    WindowActivation::bringForward(this);
}

void QuickLookPanel::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A refused close leaves the window open, so closed() is held back until the event is known to
    // be accepted.
    if (event->isAccepted())
        Q_EMIT closed();
}

// Takes effect with the next file shown, so set it before setItems(); the file on view is not
// checked again.
void QuickLookPanel::setAllowedRoot(const QString& root) {
    m_view->setAllowedRoot(root);
}

void QuickLookPanel::setItems(const QStringList& paths, int current) {
    m_items = paths;
    // With three paths, an index of 7 becomes 2 and -4 becomes 0.
    m_current = paths.isEmpty() ? -1 : qBound(0, current, int(paths.size()) - 1);
    showCurrent();
}

void QuickLookPanel::showNext() {
    // The last item does not wrap round to the first. An empty list stops here too, as -1 + 1
    // equals its size of 0.
    if (m_current + 1 >= m_items.size())
        return;
    ++m_current;
    showCurrent();
}

void QuickLookPanel::showPrevious() {
    if (m_current <= 0)
        return;
    --m_current;
    showCurrent();
}

void QuickLookPanel::showCurrent() {
    const bool several = m_items.size() > 1;
    m_previous->setVisible(several);
    m_next->setVisible(several);
    m_counter->setVisible(several);
    m_previous->setEnabled(m_current > 0);
    m_next->setEnabled(m_current + 1 < m_items.size());
    // Must return before at(), which needs a valid index. An empty list sends no
    // currentIndexChanged.
    if (m_current < 0) {
        m_view->clear();
        setWindowTitle(QString());
        return;
    }
    const QString path = m_items.at(m_current);
    m_counter->setText(tr("%1 of %2").arg(m_current + 1).arg(m_items.size()));
    setWindowTitle(QFileInfo(path).fileName());
    m_view->showFile(path);
    // Also sent when setItems() lands on the same index as before, so a listener must not take it
    // as proof that the number changed.
    Q_EMIT currentIndexChanged(m_current);
}

} // namespace platform
