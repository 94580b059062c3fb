#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

/// One in-process notification: a name, the object it is about (invalid when none: an object
/// of the process, as a QObject*, or a value such as a text or a list) and named values.
struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;

    /// The object when it is an object of the process, else null.
    const QObject* objectPointer() const { return object.value<QObject*>(); }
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

    /// Observes notifications of that name (every name when empty) about that object of the
    /// process (any object, or a value, when null).
    ObserverId addObserver(const QString& name, const QObject* object, QObject* context, Handler handler);
    void removeObserver(ObserverId id);
    void removeObservers(const QObject* context);

    /// Posts about an object of the process, or about nothing.
    void post(const QString& name, const QObject* object = nullptr, const QVariantMap& userInfo = {});
    /// Posts about a value (a text, a list); observers that name an object never see it.
    void post(const QString& name, const QVariant& object, const QVariantMap& userInfo = {});

private:
    struct Observer;
    void remove(const std::vector<std::shared_ptr<Observer>>& observers);

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Observer>> m_observers;
    ObserverId m_nextId = 1;
};

} // namespace platform
