/*
 * Keeps a list of observers and calls the matching ones directly from post. Two kinds of lock
 * share the work: m_mutex guards the list and the id counter and is released before handlers run,
 * while each observer's delivery lock covers its handler and its removed flag. Removal first takes
 * the observer out of the list, then waits on the delivery lock, so a handler running on another
 * thread has returned by the time removal does.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>

namespace platform {

struct NotificationCenter::Observer {
    ObserverId id = 0;
    QString name;
    const QObject* object = nullptr;
    const QObject* context = nullptr;
    Handler handler;
    QMetaObject::Connection contextGone;
    // Held while the handler runs, so removal from another thread waits for it; recursive
    // because a handler may remove itself.
    std::recursive_mutex delivery;
    // Guarded by delivery, not by m_mutex; it stops a post that copied the observer before it was
    // removed.
    bool removed = false;
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers may be removed by objects that outlive static destruction.
    static auto* center = new NotificationCenter;
    return *center;
}

NotificationCenter::~NotificationCenter() {
    std::lock_guard lock(m_mutex);
    // The lambdas connected to the contexts capture this centre, so a context destroyed later must
    // not reach it.
    for (const auto& observer : m_observers)
        QObject::disconnect(observer->contextGone);
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const QString& name, const QObject* object,
                                                               QObject* context, Handler handler) {
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->object = object;
    observer->context = context;
    observer->handler = std::move(handler);
    {
        std::lock_guard lock(m_mutex);
        observer->id = m_nextId++;
        m_observers.push_back(observer);
    }
    if (context) {
        // The context itself is the connection's receiver: the link goes with it.
        observer->contextGone = QObject::connect(
            context, &QObject::destroyed, context, [this, id = observer->id] { removeObserver(id); },
            Qt::DirectConnection);
    }
    return observer->id;
}

// Call this without m_mutex: it may wait for a running handler, and that handler may itself post
// or add observers, which needs m_mutex.
void NotificationCenter::remove(const std::vector<std::shared_ptr<Observer>>& observers) {
    for (const auto& observer : observers) {
        QObject::disconnect(observer->contextGone);
        std::lock_guard delivery(observer->delivery);
        // The handler itself stays: it may be the one running now, removing itself.
        observer->removed = true;
    }
}

void NotificationCenter::removeObserver(ObserverId id) {
    std::vector<std::shared_ptr<Observer>> gone;
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_observers.begin(), m_observers.end(),
                                     [id](const auto& observer) { return observer->id == id; });
        // An id that is unknown or already removed is ignored, so removing twice does no harm.
        if (it == m_observers.end())
            return;
        gone.push_back(*it);
        m_observers.erase(it);
    }
    remove(gone);
}

void NotificationCenter::removeObservers(const QObject* context) {
    std::vector<std::shared_ptr<Observer>> gone;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_observers.begin(); it != m_observers.end();) {
            if ((*it)->context == context) {
                gone.push_back(*it);
                it = m_observers.erase(it);
            } else {
                ++it;
            }
        }
    }
    remove(gone);
}

// Works on a copy of the matching observers: one added by a handler during this post misses it,
// and one removed before its turn is skipped through the removed flag. A handler may post again,
// since the delivery lock is recursive.
void NotificationCenter::post(const QString& name, const QObject* object, const QVariantMap& userInfo) {
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& observer : m_observers) {
            if ((observer->name.isEmpty() || observer->name == name) &&
                (!observer->object || observer->object == object))
                matching.push_back(observer);
        }
    }
    const Notification notification{name, object, userInfo};
    for (const auto& observer : matching) {
        std::lock_guard delivery(observer->delivery);
        if (!observer->removed && observer->handler)
            observer->handler(notification);
    }
}

} // namespace platform
