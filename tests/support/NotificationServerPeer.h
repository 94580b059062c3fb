/*
 * Stands in for a desktop's notification service on a test's bus, in one answering and one silent
 * form. When a BusPeer serves an object, its slots run in the peer's thread while the test reads
 * from its own, so a mutex guards the growing records. The readers return copies, which stay as
 * they were when later calls arrive.
 */
#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

/// A notification server for a BusPeer: numbers what it is given and keeps every request.
class NotificationServerPeer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");

    // The capability list is fixed here and never written again, which is why GetCapabilities()
    // reads it without the lock.
    explicit NotificationServerPeer(QStringList capabilities = {QStringLiteral("actions"),
                                                                QStringLiteral("body")})
        : m_capabilities(std::move(capabilities)) {}

    struct Shown {
        quint32 id = 0;
        QString appName, icon, summary, body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Shown> shown() const {
        QMutexLocker lock(&m_mutex);
        return m_shown;
    }
    // Before the first Notify() this gives a default Shown with id 0, a number Notify() does not
    // start from, as its ids begin at 41.
    Shown last() const {
        QMutexLocker lock(&m_mutex);
        return m_shown.isEmpty() ? Shown{} : m_shown.constLast();
    }
    QList<quint32> closeRequests() const {
        QMutexLocker lock(&m_mutex);
        return m_closeRequests;
    }

public Q_SLOTS:
    QStringList GetCapabilities() { return m_capabilities; }
    // The second argument, the id to replace, is ignored: each call adds a record under a new
    // number.
    quint32 Notify(const QString& appName, quint32, const QString& icon, const QString& summary,
                   const QString& body, const QStringList& actions, const QVariantMap& hints, qint32) {
        QMutexLocker lock(&m_mutex);
        // The increment comes first, so from 40 the first record and the returned id are both 41.
        m_shown << Shown{++m_next, appName, icon, summary, body, actions, hints};
        return m_next;
    }
    // Only notes the id; the record stays in shown() and no closing signal is sent.
    void CloseNotification(quint32 id) {
        QMutexLocker lock(&m_mutex);
        m_closeRequests << id;
    }
    // QtDBus sends the return value as the first output and the non-const reference parameters as
    // the ones after it.
    QString GetServerInformation(QString& vendor, QString& version, QString& protocolVersion) {
        vendor = version = protocolVersion = QStringLiteral("test");
        return QStringLiteral("test");
    }

private:
    QStringList m_capabilities;
    mutable QMutex m_mutex;
    QList<Shown> m_shown;
    QList<quint32> m_closeRequests;
    quint32 m_next = 40;
};

/// A notification server that takes every call and answers none, as a hung one does.
class SilentNotificationServerPeer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    /// How many calls it has taken so far.
    int calls() const {
        QMutexLocker lock(&m_mutex);
        return int(m_held.size());
    }

public Q_SLOTS:
    QStringList GetCapabilities() {
        hold();
        return {};
    }
    quint32 Notify(const QString&, quint32, const QString&, const QString&, const QString&,
                   const QStringList&, const QVariantMap&, qint32) {
        hold();
        return 0;
    }

private:
    void hold() {
        // Tells QtDBus to send no reply when the slot returns, so the values the slots return
        // never reach the caller.
        setDelayedReply(true);
        QMutexLocker lock(&m_mutex);
        m_held << message();
    }
    mutable QMutex m_mutex;
    QList<QDBusMessage> m_held;
};
