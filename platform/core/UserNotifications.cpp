#include "platform/core/UserNotifications.h"

#include "platform/core/Identifiers.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QLoggingCategory>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(lcNotifications, "braxen.platform.notifications")

namespace platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// Long enough for a busy desktop, short enough that a hung server does not stall a job's end.
constexpr int callTimeoutMs = 5000;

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
    qRegisterMetaType<Record>("platform::UserNotifications::Record");
    qRegisterMetaType<CloseReason>("platform::UserNotifications::CloseReason");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Listening to every sender: the sender is checked against the server that showed the id.
    m_connected = bus.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
                              SLOT(onActionInvoked(quint32, QString, QDBusMessage)));
    m_connected = bus.connect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
                              SLOT(onNotificationClosed(quint32, quint32, QDBusMessage))) &&
                  m_connected;
    // Optional: older servers never send it.
    bus.connect(QString(), path, interface, QStringLiteral("ActivationToken"), this,
                SLOT(onActivationToken(quint32, QString, QDBusMessage)));
}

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

bool UserNotifications::serverReadsMarkup(const QString& server) {
    {
        QMutexLocker lock(&m_mutex);
        if (const auto it = m_markupByServer.constFind(server); it != m_markupByServer.constEnd())
            return it.value();
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(server, path, interface, QStringLiteral("GetCapabilities"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, callTimeoutMs);
    // A server that does not say is taken to read markup: escaping then costs nothing but looks.
    const bool markup = reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
                        reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
    QMutexLocker lock(&m_mutex);
    m_markupByServer.insert(server, markup);
    return markup;
}

std::optional<quint32> UserNotifications::post(const Notification& notification) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !m_connected)
        return std::nullopt;
    QStringList actions;
    for (const Action& action : notification.actions)
        actions << action.identifier << action.label;
    QVariantMap hints = notification.hints;
    if (!hints.contains(QStringLiteral("desktop-entry")))
        hints.insert(QStringLiteral("desktop-entry"), Identifiers::application);
    const QString appName =
        notification.appName.isEmpty() ? QCoreApplication::applicationName() : notification.appName;
    const QString icon = notification.iconName.isEmpty() ? Identifiers::application : notification.iconName;

    // The body depends on the server's capabilities, so the unique name comes first; the call then
    // goes to that very server.
    QDBusMessage owner = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    owner << service;
    const QDBusMessage ownerReply = bus.call(owner, QDBus::Block, callTimeoutMs);
    if (ownerReply.type() != QDBusMessage::ReplyMessage || ownerReply.arguments().isEmpty()) {
        qCInfo(lcNotifications) << "no notification server";
        return std::nullopt;
    }
    const QString server = ownerReply.arguments().constFirst().toString();
    const QString body = serverReadsMarkup(server) ? escapeMarkup(notification.body) : notification.body;

    QDBusMessage call = QDBusMessage::createMethodCall(server, path, interface, QStringLiteral("Notify"));
    call << appName << quint32(0) << icon << notification.summary << body << actions << hints
         << qint32(notification.expireTimeout);
    // The lock spans the call so that an event for the new id cannot overtake its record.
    QMutexLocker lock(&m_mutex);
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCInfo(lcNotifications) << "notification not shown:" << reply.errorMessage();
        return std::nullopt;
    }
    const quint32 id = reply.arguments().constFirst().toUInt();
    m_entries.insert(id, Entry{reply.service(), Record{notification.category, notification.userInfo}});
    return id;
}

void UserNotifications::remove(quint32 id) {
    QString server;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_entries.constFind(id);
        if (it == m_entries.constEnd())
            return;
        server = it->server;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(server, path, interface, QStringLiteral("CloseNotification"));
    call << id;
    QDBusConnection::sessionBus().asyncCall(call);
}

QHash<quint32, UserNotifications::Record> UserNotifications::delivered() const {
    QMutexLocker lock(&m_mutex);
    QHash<quint32, Record> records;
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        records.insert(it.key(), it->record);
    return records;
}

std::optional<UserNotifications::Entry> UserNotifications::entryFrom(quint32 id, const QDBusMessage& message,
                                                                     bool take) {
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.find(id);
    // Another client's notification, or someone else speaking in the server's name.
    if (it == m_entries.end() || it->server != message.service())
        return std::nullopt;
    Entry entry = *it;
    if (take)
        m_entries.erase(it);
    return entry;
}

void UserNotifications::onActionInvoked(quint32 id, const QString& action, const QDBusMessage& message) {
    if (const auto entry = entryFrom(id, message, false))
        Q_EMIT actionInvoked(id, action, entry->record);
}

void UserNotifications::onActivationToken(quint32 id, const QString& token, const QDBusMessage& message) {
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.find(id);
    if (it != m_entries.end() && it->server == message.service())
        it->record.activationToken = token;
}

void UserNotifications::onNotificationClosed(quint32 id, quint32 reason, const QDBusMessage& message) {
    const auto entry = entryFrom(id, message, true);
    if (!entry)
        return;
    const CloseReason why = reason >= 1 && reason <= 4 ? CloseReason(reason) : CloseReason::Undefined;
    Q_EMIT closed(id, why, entry->record);
}

} // namespace platform
