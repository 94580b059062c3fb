#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>

namespace qnla {

/// Runs `work` on the application's main thread, after what was queued before it. Without
/// an application object there is no main loop, and it runs at once on this thread.
inline void onMainThread(std::function<void()> work) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
    else
        work();
}

} // namespace qnla
