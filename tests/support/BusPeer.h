#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

/// Another party on the test's private session bus: its own connection, its objects served in a
/// thread of their own, so that the code under test can call it and wait as it would across
/// processes.
class BusPeer {
public:
    BusPeer()
        : m_name(QStringLiteral("peer-") + QUuid::createUuid().toString(QUuid::Id128)) {
        m_thread.start();
        m_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name);
    }
    ~BusPeer() {
        m_thread.quit();
        m_thread.wait();
        for (QObject* object : m_objects)
            delete object;
        QDBusConnection::disconnectFromBus(m_name);
    }
    BusPeer(const BusPeer&) = delete;
    BusPeer& operator=(const BusPeer&) = delete;

    /// Serves the object (taking it over) at the path and, when given, under the well-known name.
    void serve(QObject* object, const QString& path, const QString& service = {}) {
        m_objects << object;
        object->moveToThread(&m_thread);
        ASSERT_TRUE(m_connection.registerObject(path, object, QDBusConnection::ExportAllSlots));
        if (!service.isEmpty()) {
            ASSERT_TRUE(m_connection.registerService(service));
        }
    }
    QDBusConnection connection() const { return m_connection; }
    QString uniqueName() const { return m_connection.baseService(); }
    bool send(const QDBusMessage& message) { return m_connection.send(message); }

private:
    QString m_name;
    QThread m_thread;
    QDBusConnection m_connection{QString()};
    QList<QObject*> m_objects;
};
