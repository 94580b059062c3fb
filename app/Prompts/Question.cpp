/*
 * Tells callers whether the application is going away, and runs their callback once when it does.
 * One process-wide flag, raised by the application's own signals and never lowered, feeds both
 * functions.
 */
#include "app/Prompts/Question.h"

#include <atomic>

namespace prompts {

namespace {

std::atomic<bool> quitting{false};
std::once_flag watching;

void watchApplication() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { quitting = true; });
    QObject::connect(app, &QObject::destroyed, app, [] { quitting = true; });
}

} // namespace

bool applicationIsQuitting() {
    std::call_once(watching, watchApplication);
    return quitting || !QCoreApplication::instance() || QCoreApplication::closingDown();
}

QList<QMetaObject::Connection> whenApplicationQuits(std::function<void()> quit) {
    if (applicationIsQuitting()) {
        quit();
        return {};
    }
    QCoreApplication* app = QCoreApplication::instance();
    // Both signals can fire in one shutdown, and the check below may call it too. The copies of
    // the callback share this flag, so the first call runs it and a concurrent one waits until it
    // has returned.
    auto once = std::make_shared<std::once_flag>();
    auto run = [once, quit = std::move(quit)] { std::call_once(*once, quit); };
    QList<QMetaObject::Connection> connections{
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, run),
        QObject::connect(app, &QObject::destroyed, app, run),
    };
    // The application may have begun to quit between the look and the connections.
    if (applicationIsQuitting())
        run();
    return connections;
}

} // namespace prompts
