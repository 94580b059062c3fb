#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <sys/types.h>

namespace braxen {

/// The file-system side of one download-monitor worker: lists its folder, remembers what it
/// saw, and holds back each announced archive until it is complete. Used on one thread.
///
/// The folder is listed again only when its modification time or identity changed (or
/// changed so recently that a coarse clock could hide a further change), so an idle folder
/// of any size costs one stat per tick.
class DownloadFolderScanner {
public:
    /// What an entry looked like at one look, to tell whether it still grows.
    struct Signature {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool regularFile = false;
        bool operator==(const Signature&) const = default;
    };

    struct Tick {
        /// The archive names present now (empty when the folder cannot be listed).
        QSet<QString> archives;
        /// Full paths of announced archives that became complete at this tick.
        QStringList completed;
    };

    DownloadFolderScanner(QString folder, QStringList extensions, std::chrono::milliseconds settleTime);

    const QString& folder() const { return m_folder; }

    /// Lists the folder afresh: the archive names in it, empty when it cannot be listed.
    QSet<QString> listArchives();

    /// One poll. `previous` is the set the last poll (or the start) kept; the names that the
    /// comparison with it announces are held until complete, then reported in `completed`.
    Tick tick(const QSet<QString>& previous);

    /// Whether an entry seen now is complete: not an empty file, and unchanged since the last
    /// look or left alone for at least the settle time.
    static bool isComplete(const Signature& now, const std::optional<Signature>& before, qint64 nowNs,
                           std::chrono::milliseconds settleTime);

private:
    struct FolderStamp {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 modifiedNs = 0;
        bool operator==(const FolderStamp&) const = default;
    };

    std::optional<FolderStamp> stampFolder() const;
    std::optional<Signature> signatureOf(const QString& name) const;

    QString m_folder;
    QByteArray m_encodedFolder;
    QStringList m_extensions;
    std::chrono::milliseconds m_settleTime;

    std::optional<FolderStamp> m_listedStamp;
    bool m_listAgain = true;
    QSet<QString> m_lastArchives;
    // Announced archives not yet complete, with how they looked at the last tick.
    QHash<QString, std::optional<Signature>> m_pending;
};

} // namespace braxen
