#pragma once

#include <QDBusMessage>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QDBusPendingCall;

namespace platform {

/// Posts desktop notifications through the notification server on the session bus and reports
/// back the buttons a person pressed on them and their closing, for our own notifications only.
/// Without a server nothing is shown and posting answers so; nothing else changes. Nothing here
/// waits for the server: a hung one costs its calls' time limit, never the caller's thread.
class UserNotifications : public QObject {
    Q_OBJECT
public:
    struct Action {
        QString identifier;
        QString label;
    };
    struct Notification {
        QString summary;
        QString body;     // plain text; escaped where the server reads markup
        QString appName;  // the application's display name when empty
        QString iconName; // an icon-theme name, the application's icon when empty
        QList<Action> actions;
        QVariantMap hints;
        int expireTimeout = -1; // milliseconds; -1 leaves it to the server
        // Kept here, keyed by the notification's id, and handed back with its events.
        QString category;
        QVariantMap userInfo;
    };
    /// What is known of one of our notifications when it reports an event.
    struct Record {
        QString category;
        QVariantMap userInfo;
        // What the server sent just before a button press so that the window we raise may take
        // the focus (xdg-activation); empty when it sent none.
        QString activationToken;
    };
    enum class CloseReason { Expired = 1, Dismissed = 2, Closed = 3, Undefined = 4 };

    explicit UserNotifications(QObject* parent = nullptr);
    ~UserNotifications() override;

    using Posted = std::function<void(std::optional<quint32> id)>;
    /// Shows the notification and returns at once; may be called from any thread. `posted`, when
    /// given, runs later on this object's thread with the id the server gave, or none when no
    /// server took it; not at all once `context` (when given) has gone.
    void post(const Notification& notification, QObject* context = nullptr, Posted posted = {});
    /// Takes one of our notifications off the screen.
    void remove(quint32 id);
    /// The ids of our notifications that are still shown, with their records.
    QHash<quint32, Record> delivered() const;

Q_SIGNALS:
    void actionInvoked(quint32 id, const QString& actionIdentifier,
                       const platform::UserNotifications::Record& record);
    void closed(quint32 id, platform::UserNotifications::CloseReason reason,
                const platform::UserNotifications::Record& record);

private Q_SLOTS:
    void onActionInvoked(quint32 id, const QString& action, const QDBusMessage& message);
    void onNotificationClosed(quint32 id, quint32 reason, const QDBusMessage& message);
    void onActivationToken(quint32 id, const QString& token, const QDBusMessage& message);

private:
    struct Entry {
        QString server; // the unique name of the server that showed it
        Record record;
    };
    // An event for an id whose Notify reply is still on its way: it is kept until the reply comes.
    struct Early {
        enum class Kind { action, closed, token } kind;
        quint32 id;
        QString text;
        quint32 reason = 0;
        QDBusMessage message;
    };
    void start(const Notification& notification, const Posted& posted);
    void notify(const QString& server, bool markup, const Notification& notification, const Posted& posted);
    void whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> then);
    bool keepIfEarly(Early event);
    std::optional<Entry> entryFrom(quint32 id, const QDBusMessage& message, bool take);

    mutable QMutex m_mutex;
    QHash<quint32, Entry> m_entries;
    QHash<QString, bool> m_markupByServer;
    QHash<QString, int> m_notifying; // calls of Notify awaiting their reply, by server
    QList<Early> m_early;
    bool m_connected = false;
};

} // namespace platform
