#include "platform/widgets/DockIcon.h"

#include "platform/widgets/StatusItem.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace platform {
namespace {

bool g_hidden = false; // the entries are dropped now
bool g_wanted = false; // the user asked for them to be dropped

bool isPlainWindow(const QWidget* widget) {
    // A window the window manager does not manage has no entry to drop; the tray icon itself is
    // one, and making it anew would take it out of the tray.
    return widget->isWindow() && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Tool) &&
           !widget->parentWidget() && !widget->windowFlags().testFlag(Qt::BypassWindowManagerHint);
}

void apply(QWidget* widget, bool hidden) {
    if (!isPlainWindow(widget) || widget->testAttribute(Qt::WA_DontShowOnScreen) ||
        widget->windowFlags().testFlag(Qt::Tool) == hidden)
        return;
    const bool visible = widget->isVisible();
    // Changing the type hides a shown window; show it again where it was.
    const QRect geometry = widget->geometry();
    widget->setWindowFlag(Qt::Tool, hidden);
    if (visible) {
        widget->setGeometry(geometry);
        widget->show();
    }
}

// Gives windows shown later the same kind as the others.
class WindowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            apply(static_cast<QWidget*>(watched), g_hidden);
        return QObject::eventFilter(watched, event);
    }
};

void applyToAll(bool hidden) {
    g_hidden = hidden;
    for (QWidget* widget : QApplication::topLevelWidgets())
        apply(widget, hidden);
}

// A tray can go away while we run (its panel quits or restarts): the windows then get their
// task-bar entries back, and lose them again when a tray returns.
void followTray() {
    static QTimer* timer = [] {
        auto* made = new QTimer(qApp);
        made->setInterval(2000);
        QObject::connect(made, &QTimer::timeout, qApp, [] {
            const bool hidden = g_wanted && StatusItem::trayAvailable();
            if (hidden != g_hidden)
                applyToAll(hidden);
        });
        return made;
    }();
    if (g_wanted)
        timer->start();
    else
        timer->stop();
}

} // namespace

bool DockIcon::setHidden(bool hidden) {
    if (hidden && !StatusItem::trayAvailable())
        return false;
    static WindowWatcher* watcher = [] {
        auto* made = new WindowWatcher(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(watcher);
    g_wanted = hidden;
    applyToAll(hidden);
    followTray();
    return true;
}

bool DockIcon::isHidden() {
    return g_hidden;
}

} // namespace platform
