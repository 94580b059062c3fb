#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>
#include <memory>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace qnla {

/// Runs `work` on the application's main thread, after what was queued before it. Without
/// an application object there is no main loop, and it runs at once on this thread.
inline void onMainThread(std::function<void()> work) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
#if defined(__SANITIZE_THREAD__)
        // Qt is not built for the race detector, which cannot see its event queue hand the work
        // over: what this thread wrote before posting is told to happen before the work runs.
        auto handOver = std::make_shared<char>();
        __tsan_release(handOver.get());
        work = [handOver, inner = std::move(work)] {
            __tsan_acquire(handOver.get());
            inner();
        };
#endif
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
    } else {
        work();
    }
}

} // namespace qnla
