/*
 * Shows desktop notifications through the freedesktop.org server on the session bus and reports
 * what becomes of them. post() moves to this object's thread, where start() finds the server's
 * unique name and learns once whether it reads markup, and notify() then sends the notification
 * and files it under the id from the reply. Signals are matched against that id and server; those
 * that overtake the reply wait in m_early. The mutex guards m_entries and m_markupByServer, while
 * m_notifying and m_early are used on the object's thread alone.
 */
#include "platform/core/UserNotifications.h"

#include "platform/core/Identifiers.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

Q_LOGGING_CATEGORY(lcNotifications, "braxen.platform.notifications")

namespace platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// Long enough for a busy desktop; a hung server only keeps its notification from showing.
constexpr int callTimeoutMs = 5000;

// Makes plain text show literally on a server that reads markup. One pass over the source means
// that the ampersands it adds are not escaped again.
QString escapeMarkup(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

UserNotifications::UserNotifications(QObject* parent)
    : QObject(parent) {
    // Registered so that these types can travel as signal arguments through queued connections
    // between threads.
    qRegisterMetaType<Record>("platform::UserNotifications::Record");
    qRegisterMetaType<CloseReason>("platform::UserNotifications::CloseReason");
    // Without a bus m_connected stays false, and start() answers every post with no id.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Listening to every sender: the sender is checked against the server that showed the id.
    m_connected = bus.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                              SLOT(onActionInvoked(quint32, QString, QDBusMessage)));
    // The connect call stands before the && so that it is made even when the first one failed;
    // m_connected ends up true only if both succeeded.
    m_connected = bus.connect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
                              SLOT(onNotificationClosed(quint32, quint32, QDBusMessage))) &&
                  m_connected;
    // Optional: older servers never send it.
    bus.connect(QString(), path, interface, QStringLiteral("ActivationToken"), this,
                SLOT(onActivationToken(quint32, QString, QDBusMessage)));
}

// The arguments have to match those given to connect(), or the subscription is not found.
UserNotifications::~UserNotifications() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.disconnect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                   SLOT(onActionInvoked(quint32, QString, QDBusMessage)));
    bus.disconnect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
                   SLOT(onNotificationClosed(quint32, quint32, QDBusMessage)));
    bus.disconnect(QString(), path, interface, QStringLiteral("ActivationToken"), this,
                   SLOT(onActivationToken(quint32, QString, QDBusMessage)));
}

// Runs `then` on this object's thread once the call has ended, also after an error or a timeout.
// The message is then not a ReplyMessage, so each callback checks the type before it reads
// arguments.
void UserNotifications::whenAnswered(const QDBusPendingCall& call,
                                     std::function<void(const QDBusMessage&)> then) {
    // The watcher is this object's: a reply that comes after it has gone is dropped with it.
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, then = std::move(then)] {
        // The watcher is still emitting its signal here, so its deletion is left to the event
        // loop.
        watcher->deleteLater();
        then(watcher->reply());
    });
}

// May be called from another thread, but `posted` runs on this object's thread. With no usable bus
// and a call from that same thread, it runs before post() returns.
void UserNotifications::post(const Notification& notification, QObject* context, Posted posted) {
    const QPointer<QObject> guard(context);
    // A null QPointer cannot tell a context that was never given from one that has been destroyed.
    // This flag can: without a context the answer is always delivered, with one only while it
    // lives.
    const bool guarded = context != nullptr;
    Posted answer = [guard, guarded, posted = std::move(posted)](std::optional<quint32> id) {
        if (posted && (!guarded || guard))
            posted(id);
    };
    if (QThread::currentThread() == thread()) {
        start(notification, answer);
        return;
    }
    // Calls and their watchers belong to this object's thread, where the replies are read.
    QMetaObject::invokeMethod(
        this, [this, notification, answer] { start(notification, answer); }, Qt::QueuedConnection);
}

void UserNotifications::start(const Notification& notification, const Posted& posted) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !m_connected) {
        posted(std::nullopt);
        return;
    }
    // The body depends on the server's capabilities, so the unique name comes first; the call then
    // goes to that very server.
    QDBusMessage owner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    owner << service;
    whenAnswered(
        bus.asyncCall(owner, callTimeoutMs), [this, notification, posted](const QDBusMessage& reply) {
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                qCInfo(lcNotifications) << "no notification server";
                posted(std::nullopt);
                return;
            }
            // Signals carry the sender's unique name, not the well-known one, so this is the name
            // that later events are compared with. A restarted server gets a new one, and its
            // capabilities are asked afresh.
            const QString server = reply.arguments().constFirst().toString();
            bool known = false;
            bool markup = true;
            {
                // The lock covers the lookup alone; the result is copied out so that notify() runs
                // without it.
                QMutexLocker lock(&m_mutex);
                // The watcher that calls back is this object's own child, so `this` is alive here.
                // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage)
                if (const auto it = m_markupByServer.constFind(server); it != m_markupByServer.constEnd()) {
                    known = true;
                    markup = it.value();
                }
            }
            if (known) {
                notify(server, markup, notification, posted);
                return;
            }
            QDBusMessage call =
                QDBusMessage::createMethodCall(server, path, interface, QStringLiteral("GetCapabilities"));
            // Two posts in quick succession may both ask, as neither finds an answer yet; each
            // then stores its result under the same name.
            whenAnswered(QDBusConnection::sessionBus().asyncCall(call, callTimeoutMs),
                         [this, server, notification, posted](const QDBusMessage& capabilities) {
                             // A server that does not say is taken to read markup: escaping then costs
                             // nothing but looks.
                             const bool readsMarkup =
                                 capabilities.type() != QDBusMessage::ReplyMessage ||
                                 capabilities.arguments().isEmpty() ||
                                 capabilities.arguments().constFirst().toStringList().contains(
                                     QStringLiteral("body-markup"));
                             {
                                 // The assumption made after a failed question is stored as well,
                                 // so this server is not asked again.
                                 QMutexLocker lock(&m_mutex);
                                 // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage)
                                 m_markupByServer.insert(server, readsMarkup);
                             }
                             notify(server, readsMarkup, notification, posted);
                         });
        });
}

void UserNotifications::notify(const QString& server, bool markup, const Notification& notification,
                               const Posted& posted) {
    // The protocol wants one flat list in which each identifier is followed by its label: two
    // actions make four strings.
    QStringList actions;
    for (const Action& action : notification.actions)
        actions << action.identifier << action.label;
    QVariantMap hints = notification.hints;
    // A desktop entry given by the caller wins over the application's own.
    if (!hints.contains(QStringLiteral("desktop-entry")))
        hints.insert(QStringLiteral("desktop-entry"), Identifiers::application);
    const QString appName =
        notification.appName.isEmpty() ? QCoreApplication::applicationName() : notification.appName;
    const QString icon = notification.iconName.isEmpty() ? Identifiers::application : notification.iconName;
    const QString body = markup ? escapeMarkup(notification.body) : notification.body;

    QDBusMessage call = QDBusMessage::createMethodCall(server, path, interface, QStringLiteral("Notify"));
    // The integer types must match the method's signature exactly, hence the explicit widths. The
    // 0 is the id to replace and asks for a new notification.
    call << appName << quint32(0) << icon << notification.summary << body << actions << hints
         << qint32(notification.expireTimeout);
    // Counts the Notify calls that this server still has to answer. keepIfEarly() holds events
    // only while the count exists, so it is raised before the reply can be handled.
    ++m_notifying[server];
    const Record record{notification.category, notification.userInfo, {}};
    whenAnswered(
        QDBusConnection::sessionBus().asyncCall(call, callTimeoutMs),
        [this, server, record, posted](const QDBusMessage& reply) {
            const bool shown = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
            std::optional<quint32> id;
            if (shown) {
                // The entry has to be in place before the held events are replayed below, because
                // the handlers look it up. The lock ends with this block, so it is free again when
                // they take it.
                id = reply.arguments().constFirst().toUInt();
                QMutexLocker lock(&m_mutex);
                m_entries.insert(*id, Entry{server, record}); // NOLINT(clang-analyzer-core.CallAndMessage)
            } else {
                qCInfo(lcNotifications) << "notification not shown:" << reply.errorMessage();
            }
            // Events that came ahead of this reply are ours now, or nobody's.
            QList<Early> early;
            // Suppose two posts are open and events for ids 7 and 8 are held. The reply with 7
            // lowers the count to 1 and takes only the events for 7; the reply with 8 brings it to
            // 0, drops the counter and takes the whole list. A failed post with others still open
            // takes nothing.
            if (--m_notifying[server] <= 0) {
                m_notifying.remove(server);
                early.swap(m_early);
            } else if (id) {
                // takeAt() moves the following events up, so the index advances only when an event
                // stays.
                for (qsizetype i = 0; i < m_early.size();) {
                    if (m_early[i].id == *id)
                        early << m_early.takeAt(i);
                    else
                        ++i;
                }
            }
            // The poster learns the id before any signal about it is emitted.
            posted(id);
            // Replayed in order of arrival, so a token that came before its action is in the
            // record when the action is announced. Events left over with another id are skipped.
            for (const Early& event : early) {
                if (!id || event.id != *id)
                    continue;
                switch (event.kind) {
                case Early::Kind::token:
                    onActivationToken(event.id, event.text, event.message);
                    break;
                case Early::Kind::action:
                    onActionInvoked(event.id, event.text, event.message);
                    break;
                case Early::Kind::closed:
                    onNotificationClosed(event.id, event.reason, event.message);
                    break;
                }
            }
        });
}

// Holds an event whose id is not known yet while its sender owes a reply. True means that it was
// treated as early, even if the list was full and the event was let go.
bool UserNotifications::keepIfEarly(Early event) {
    if (!m_notifying.contains(event.message.service()))
        return false;
    {
        QMutexLocker lock(&m_mutex);
        // A known id is not early: entryFrom() has already turned this event down because of its
        // sender.
        if (m_entries.contains(event.id))
            return false;
    }
    // Only the server itself gets here, and only while it owes us a reply; still, keep it small.
    if (m_early.size() < 64)
        m_early << std::move(event);
    return true;
}

// Only asks the server to close the notification. The entry stays, and delivered() goes on listing
// it, until NotificationClosed arrives and closed() is emitted. An unknown id is ignored.
void UserNotifications::remove(quint32 id) {
    QString server;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_entries.constFind(id);
        if (it == m_entries.constEnd())
            return;
        // Copied so that the lock is released before the call goes out.
        server = it->server;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(server, path, interface, QStringLiteral("CloseNotification"));
    call << id;
    QDBusConnection::sessionBus().asyncCall(call);
}

// Returns a copy, so the caller can go through it while events change the entries.
QHash<quint32, UserNotifications::Record> UserNotifications::delivered() const {
    QMutexLocker lock(&m_mutex);
    QHash<quint32, Record> records;
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        records.insert(it.key(), it->record);
    return records;
}

// Looks up an event's notification and, with `take`, also forgets it. Nothing is returned unless
// both the id and the sender match.
std::optional<UserNotifications::Entry> UserNotifications::entryFrom(quint32 id, const QDBusMessage& message,
                                                                     bool take) {
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.find(id);
    // Another client's notification, or someone else speaking in the server's name.
    if (it == m_entries.end() || it->server != message.service())
        return std::nullopt;
    // Handing out a copy lets the handlers emit their signals unlocked; a slot may then call
    // remove() or delivered(), which lock the same non-recursive mutex.
    Entry entry = *it;
    if (take)
        m_entries.erase(it);
    return entry;
}

void UserNotifications::onActionInvoked(quint32 id, const QString& action, const QDBusMessage& message) {
    // The entry stays after an action, since the closing is a separate event that needs it too.
    if (const auto entry = entryFrom(id, message, false))
        Q_EMIT actionInvoked(id, action, entry->record);
    else
        keepIfEarly({Early::Kind::action, id, action, 0, message});
}

void UserNotifications::onActivationToken(quint32 id, const QString& token, const QDBusMessage& message) {
    {
        // The token is only stored here and reaches listeners in the record of a later signal. For
        // a known id with a different sender it is ignored.
        QMutexLocker lock(&m_mutex);
        const auto it = m_entries.find(id);
        if (it != m_entries.end()) {
            if (it->server == message.service())
                it->record.activationToken = token;
            return;
        }
    }
    // Outside the block above because keepIfEarly() takes the mutex itself.
    keepIfEarly({Early::Kind::token, id, token, 0, message});
}

void UserNotifications::onNotificationClosed(quint32 id, quint32 reason, const QDBusMessage& message) {
    // Taking the entry out means that a repeated close for the same id finds nothing and is not
    // announced again.
    const auto entry = entryFrom(id, message, true);
    if (!entry) {
        keepIfEarly({Early::Kind::closed, id, QString(), reason, message});
        return;
    }
    // The number comes from the server, so its range is checked before the cast: 2 is converted,
    // while 0 or 9 becomes Undefined.
    const CloseReason why = reason >= 1 && reason <= 4 ? CloseReason(reason) : CloseReason::Undefined;
    Q_EMIT closed(id, why, entry->record);
}

} // namespace platform
