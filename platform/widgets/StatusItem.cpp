/*
 * Wraps a system tray icon, turns its activations into left and right click signals, and places a
 * menu beside it. The icon is created only if a tray exists at construction; otherwise m_tray
 * stays null, the setters do nothing and the anchor falls back to a corner of the primary screen.
 */
#include "platform/widgets/StatusItem.h"

#include "platform/widgets/Popover.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

namespace platform {

namespace {

// Without a tray, the item's place is a point just inside the free area's top-right corner.
QRect cornerOf(const QRect& available) {
    // QRect::right() is left + width - 1, so an area 1024 wide starting at 0 gives x = 1023 - 6 =
    // 1017.
    return QRect(available.right() - 6, available.top(), 1, 1);
}

QRect primaryAvailable() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

StatusItem::StatusItem(const QIcon& icon, QObject* parent)
    : QObject(parent) {
    if (!trayAvailable())
        return;
    m_tray = new QSystemTrayIcon(icon, this);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as a double or middle click, emit nothing.
        if (reason == QSystemTrayIcon::Context)
            Q_EMIT rightClicked();
        else if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT leftClicked();
    });
}

StatusItem::~StatusItem() = default;

bool StatusItem::trayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void StatusItem::setVisible(bool visible) {
    if (m_tray)
        m_tray->setVisible(visible);
}

bool StatusItem::isVisible() const {
    return m_tray && m_tray->isVisible();
}

void StatusItem::setToolTip(const QString& text) {
    if (m_tray)
        m_tray->setToolTip(text);
}

QRect StatusItem::anchorRect() const {
    if (m_tray) {
        // A tray may report no usable rectangle, in which case the corner serves as anchor.
        if (const QRect geometry = m_tray->geometry(); geometry.isValid() && !geometry.isEmpty())
            return geometry;
    }
    return cornerOf(primaryAvailable());
}

void StatusItem::popUpMenu(QMenu* menu) {
    if (!menu)
        return;
    const QRect anchor = anchorRect();
    // The menu is not shown yet, so its size hint stands in for its size.
    const QSize size = menu->sizeHint();
    const QRect place = Popover::placement(size, anchor, primaryAvailable());
    // A tray that keeps its icon's place to itself was just clicked where the pointer is.
    const bool trayWithoutPlace = m_tray && !m_tray->geometry().isValid();
    menu->popup(trayWithoutPlace ? QCursor::pos() : place.topLeft());
}

} // namespace platform
