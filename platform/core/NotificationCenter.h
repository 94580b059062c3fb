#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

/// One in-process notification: a name, the object it is about (none when null) and
/// named values.
struct Notification {
    QString name;
    const QObject* object = nullptr;
    QVariantMap userInfo;
};

/// Delivers named notifications between parts of the process that do not hold each other.
/// Delivery is synchronous, on the poster's thread, in the order observers were added.
/// An observer lives until it is removed or its context object is destroyed; an observer
/// whose context lives on another thread than the poster removes itself before its context
/// starts to go, since removal waits for a delivery in progress.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using ObserverId = quint64;

    /// The process's centre.
    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    /// Observes notifications of that name (every name when empty) about that object (any
    /// object when null).
    ObserverId addObserver(const QString& name, const QObject* object, QObject* context, Handler handler);
    void removeObserver(ObserverId id);
    void removeObservers(const QObject* context);

    void post(const QString& name, const QObject* object = nullptr, const QVariantMap& userInfo = {});

private:
    struct Observer;
    void remove(const std::vector<std::shared_ptr<Observer>>& observers);

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Observer>> m_observers;
    ObserverId m_nextId = 1;
};

} // namespace platform
