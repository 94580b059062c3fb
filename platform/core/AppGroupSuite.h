#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <mutex>
#include <sys/types.h>

namespace platform {

/// The settings that the application shares with its file-manager plug-in: "defaults.plist" in
/// the application group's container. Two processes write it, so every read looks at the file
/// afresh and every change is a read-modify-write under an exclusive lock on
/// "defaults.plist.lock", ending in an atomic replace. A damaged file reads as empty and is set
/// aside by the next change. Values are of the property-list kinds (see PropertyList.h).
class AppGroupSuite {
public:
    /// The suite of our application group; null when its container cannot be made.
    static AppGroupSuite* shared();

    /// The suite kept in another folder.
    explicit AppGroupSuite(QString folder);
    AppGroupSuite(const AppGroupSuite&) = delete;
    AppGroupSuite& operator=(const AppGroupSuite&) = delete;

    QString path() const { return m_path; }

    /// The value now in the file, or an invalid QVariant.
    QVariant object(const QString& key) const;
    QVariantMap dictionaryRepresentation() const;

    /// Stores the value (an invalid QVariant removes the key). False when the value has no
    /// property-list kind or the file could not be written.
    bool set(const QString& key, const QVariant& value);
    bool remove(const QString& key) { return set(key, QVariant()); }

    /// The values of `keys` as they stand (missing ones left out), after which the keys of
    /// `removed` are gone: one step under the lock, so that a value another process writes
    /// meanwhile is neither lost nor read twice. Empty, and nothing removed, when the file is
    /// damaged or cannot be written.
    QVariantMap take(const QStringList& keys, const QStringList& removed);

private:
    QVariantMap current() const;

    const QString m_path;
    const QString m_lockPath;
    // The last parse, kept while the file is the same one; the key is its identity and age.
    mutable std::mutex m_mutex;
    mutable dev_t m_device = 0;
    mutable ino_t m_inode = 0;
    mutable qint64 m_modified = -1;
    mutable off_t m_size = -1;
    mutable QVariantMap m_cached;
};

} // namespace platform
