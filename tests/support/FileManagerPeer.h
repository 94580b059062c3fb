#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>
#include <QStringList>

/// A file manager for a BusPeer that records what it was asked to show.
class FileManagerPeer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    static inline const QString path = QStringLiteral("/org/freedesktop/FileManager1");
    static inline const QString service = QStringLiteral("org.freedesktop.FileManager1");

    QStringList shown() const {
        QMutexLocker lock(&m_mutex);
        return m_shown;
    }
    /// The startup id (the activation token) of each call, in order.
    QStringList startupIds() const {
        QMutexLocker lock(&m_mutex);
        return m_startupIds;
    }
public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        QMutexLocker lock(&m_mutex);
        m_shown << uris;
        m_startupIds << startupId;
    }
    void ShowFolders(const QStringList&, const QString&) {}

private:
    mutable QMutex m_mutex;
    QStringList m_shown;
    QStringList m_startupIds;
};
