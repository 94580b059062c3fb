/*
 * Minimises the application's visible top-level windows and brings them back as a group. hide()
 * records each window with its earlier state and watches it through an event filter; when a
 * watched window is seen no longer minimised, showAll() restores the rest. Both work on the same
 * m_hidden list.
 */
#include "platform/widgets/ApplicationHide.h"

#include <QApplication>
#include <QEvent>

namespace platform {

ApplicationHide& ApplicationHide::shared() {
    static auto* instance = new ApplicationHide;
    return *instance;
}

void ApplicationHide::hide() {
    showAll();
    m_hidden.clear();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Popups, tool tips and the tray's own windows are no windows of the task bar; a window
        // that belongs to another goes with that one.
        if (!top->isVisible() || top->isMinimized() || top->parentWidget() ||
            top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip ||
            top->windowType() == Qt::SplashScreen || top->testAttribute(Qt::WA_X11NetWmWindowTypeDock))
            continue;
        m_hidden.push_back({top, top->windowState()});
    }
    for (const Hidden& each : m_hidden) {
        each.window->installEventFilter(this);
        each.window->showMinimized();
    }
}

// A window deleted since the hide has a null pointer and is not counted.
int ApplicationHide::hiddenCount() const {
    int count = 0;
    for (const Hidden& each : m_hidden)
        count += each.window && each.window->isMinimized() ? 1 : 0;
    return count;
}

bool ApplicationHide::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::WindowActivate) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window && !window->isMinimized() && window->isVisible())
            showAll();
    }
    return QObject::eventFilter(watched, event);
}

void ApplicationHide::showAll() {
    if (m_showing)
        return;
    m_showing = true;
    // The list is emptied before any window is touched, so events sent while the windows return
    // find nothing left to restore.
    const std::vector<Hidden> hidden = std::exchange(m_hidden, {});
    for (const Hidden& each : hidden) {
        if (!each.window)
            continue;
        each.window->removeEventFilter(this);
        if (each.window->isMinimized()) {
            // A window that was maximised comes back maximised; only the minimised flag is taken
            // off.
            each.window->setWindowState(each.before & ~Qt::WindowMinimized);
            each.window->show();
        }
    }
    m_showing = false;
}

} // namespace platform
