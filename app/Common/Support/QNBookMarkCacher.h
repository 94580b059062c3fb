#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <mutex>

/// The files and folders the user granted the application, kept across launches under
/// "QNBookMarks" in the standard user defaults. Nothing confines the application, so a bookmark is
/// the user's recorded consent: its data is the path's bytes, and access starts when that
/// path is accessible. Used from the main thread, the launch's background work and the
/// download monitor's worker, so every operation is serialised on one lock.
class QNBookMarkCacher {
public:
    /// The process's cache; made, and the stored grants read, on first use.
    static QNBookMarkCacher& shared();

    /// Reads the stored grants now; a stored value that is not wholly path-to-data is ignored.
    QNBookMarkCacher();

    /// Opens every stored grant whose path exists; forgets, in memory only, those that
    /// cannot be opened.
    void loadBookMarks();
    /// The stored paths of mounted volumes (below /media, /run/media or /mnt), in path order.
    QStringList volumeBookMarkPaths() const;
    /// Opens the stored grants that cover the URL's path: the path itself or a folder above
    /// it. True when the last of them that resolved could be opened.
    bool startAccessing(const QUrl& url);
    /// Records a grant for every file URL of the list, replacing one grant beneath it, and
    /// writes the store.
    void store(const QList<QUrl>& urls);
    /// Forgets the grant of exactly that path and writes the store.
    void removeBookMark(const QString& path);

    /// Path to bookmark data, as held in memory.
    QMap<QString, QByteArray> currentBookMarks() const;

    static inline const QString storeKey = QStringLiteral("QNBookMarks");

private:
    // Called with m_mutex held.
    void writeLocked();

    mutable std::mutex m_mutex;
    QMap<QString, QByteArray> m_currentBookMarks;
};
