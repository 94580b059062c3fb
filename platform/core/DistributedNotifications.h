#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace platform {

/// Notifications that the processes of the user's session post to each other by name, with an
/// optional object string: the session-bus signal com.qn.Notifications.Posted(s name, s object)
/// on /com/qn/Notifications, where an empty object stands for none. Without a session bus
/// posting does nothing and observers are never called.
class DistributedNotifications {
public:
    DistributedNotifications() = delete;

    /// Broadcasts the notification to every observer of the session, this process's too.
    static void post(const QString& name, const QString& object = {});

    /// Calls the handler with the object of every notification of that name, on the context's
    /// thread, until the context is destroyed. The context must belong to the calling thread.
    /// Returns false when there is no session bus, or no such context.
    static bool observe(const QString& name, QObject* context,
                        std::function<void(const QString& object)> handler);
};

} // namespace platform
