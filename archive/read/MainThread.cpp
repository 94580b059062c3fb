#include "archive/read/MainThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutex>
#include <QPointer>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace qnla {

namespace {

// An event is owned by the queue once posted and deleted by the thread that handles it: the
// posting thread never touches the work again.
class WorkEvent : public QEvent {
public:
    explicit WorkEvent(std::function<void()> work)
        : QEvent(kind())
        , m_work(std::move(work)) {}

    static QEvent::Type kind() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    void run() { m_work(); }

private:
    std::function<void()> m_work;
};

class WorkReceiver : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != WorkEvent::kind())
            return QObject::event(event);
#if defined(__SANITIZE_THREAD__)
        // Qt is not built for the race detector, which cannot see its queue hand the event over.
        __tsan_acquire(event);
#endif
        // Made on whichever thread asked first; the application takes it here, on its own thread.
        if (!parent())
            setParent(QCoreApplication::instance());
        static_cast<WorkEvent*>(event)->run();
        return true;
    }
};

QObject* receiverFor(QCoreApplication* app) {
    static QMutex mutex;
    static QPointer<QObject> receiver;
    static QCoreApplication* owner = nullptr;
    QMutexLocker lock(&mutex);
    if (!receiver || owner != app) {
        auto* made = new WorkReceiver;
        made->moveToThread(app->thread());
        receiver = made;
        owner = app;
    }
    return receiver;
}

} // namespace

void onMainThread(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        work();
        return;
    }
    auto* event = new WorkEvent(std::move(work));
#if defined(__SANITIZE_THREAD__)
    __tsan_release(event);
#endif
    QCoreApplication::postEvent(receiverFor(app), event);
}

} // namespace qnla
