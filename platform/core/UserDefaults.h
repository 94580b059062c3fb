#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <mutex>

namespace platform {

/// The application's settings: values of the property-list kinds (see PropertyList.h) kept in
/// one property-list file, with a registration domain whose values answer for keys that hold
/// nothing and are never written. Safe to use from any thread.
///
/// Every change is written at once, by replacing the file atomically, so a crash or a kill
/// leaves the old settings or the new. A file that cannot be read is renamed aside as
/// "<file>.damaged-<time>" and the settings start empty; when even that fails, the file is
/// left alone and changes live only in memory.
class UserDefaults {
public:
    /// The application's own settings, $XDG_CONFIG_HOME/com.qn.Braxen.plist, read on first use.
    static UserDefaults& standard();

    /// Settings kept in another file, read now.
    explicit UserDefaults(QString path);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString path() const { return m_path; }

    /// The stored value, else the registered one, else an invalid QVariant.
    QVariant object(const QString& key) const;
    /// Stored values over registered ones.
    QVariantMap dictionaryRepresentation() const;

    /// Stores the value (an invalid QVariant removes the key) and writes the file. Returns false,
    /// changing nothing, when the value holds something a property list cannot hold.
    bool set(const QString& key, const QVariant& value);
    void remove(const QString& key);

    /// Values that answer while a key holds nothing of its own; merged over earlier ones.
    void registerDefaults(const QVariantMap& values);

    /// Writes what an earlier failed write left unsaved. True when the file holds the values.
    bool synchronize();

private:
    // Called with m_mutex held.
    bool writeLocked();

    const QString m_path;
    mutable std::mutex m_mutex;
    QVariantMap m_values;
    QVariantMap m_registered;
    bool m_unsaved = false;
    // False when a damaged file could not be set aside: writing would destroy it.
    bool m_writable = true;
};

} // namespace platform
