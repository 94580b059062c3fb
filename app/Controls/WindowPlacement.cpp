/*
 * Picks a screen, shrinks the window to fit, centres it and pushes it back inside the free area.
 * Once the window has been explicitly shown or hidden, the call does nothing.
 */
#include "app/Controls/WindowPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>

namespace controls {

void placeNewWindow(QWidget* window) {
    if (!window || !window->isWindow() || window->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    const QWidget* over = QApplication::activeWindow();
    if (over == window || (over && !over->isVisible()))
        over = nullptr;
    QScreen* screen = over ? over->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is not known before the first showing: leave room for a title bar.
    const int titleBar = 32;
    const QSize size = window->size().boundedTo(area.size() - QSize(0, titleBar));
    window->resize(size);
    const QPoint centre = over ? over->frameGeometry().center() : area.center();
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(centre);
    // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 999, a window
    // 400 wide may start at 600 at most. The earlier shrinking keeps each upper bound from falling
    // below its lower one.
    placed.moveLeft(qBound(area.left(), placed.left(), area.right() - size.width() + 1));
    placed.moveTop(qBound(area.top(), placed.top(), area.bottom() - titleBar - size.height() + 1));
    window->move(placed.topLeft());
}

} // namespace controls
