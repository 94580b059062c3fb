/*
 * Keeps settings in memory and mirrors them to one property-list file. The constructor reads the
 * file; set() and remove() change the map under the mutex and have writeLocked() write all of it
 * out. Registered defaults sit in a second map that only lookups consult. A failed write leaves
 * m_unsaved set, so that a later change or synchronize() tries again.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Identifiers.h"
#include "platform/core/Paths.h"
#include "platform/core/PropertyList.h"
#include "platform/core/PropertyListFile.h"

#include <QDebug>

namespace platform {

UserDefaults& UserDefaults::standard() {
    // A local static is built once, on the first call, even when several threads arrive together.
    static UserDefaults defaults(Paths::configHome() + QLatin1Char('/') + Identifiers::application +
                                 QStringLiteral(".plist"));
    return defaults;
}

UserDefaults::UserDefaults(QString path)
    : m_path(std::move(path)) {
    // A write takes milliseconds; an older temporary file is what a killed writer left.
    AtomicFile::removeLeftovers(m_path, std::chrono::minutes(1));
    const PropertyListFile::Contents contents = PropertyListFile::read(m_path);
    if (contents.status == PropertyListFile::Status::Damaged) {
        m_writable = PropertyListFile::setAside(m_path);
        qWarning().noquote() << "settings file" << m_path << "is damaged;"
                             << (m_writable ? "set aside, starting empty"
                                            : "left alone, changes are not saved");
    }
    m_values = contents.values;
}

QVariant UserDefaults::object(const QString& key) const {
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_values.constFind(key); it != m_values.cend())
        return *it;
    return m_registered.value(key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const {
    const std::lock_guard lock(m_mutex);
    QVariantMap all = m_registered;
    // Inserting a map overwrites equal keys, so the stored values must go in second.
    all.insert(m_values);
    return all;
}

bool UserDefaults::set(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        // remove() locks the mutex itself, and std::mutex is not recursive, so this has to come
        // before the lock below.
        remove(key);
        return true;
    }
    const auto clean = PropertyList::normalized(value);
    if (!clean) {
        qWarning().noquote() << "settings: refused a value of kind" << value.metaType().name() << "for"
                             << key;
        return false;
    }
    const std::lock_guard lock(m_mutex);
    // The same value again changes nothing on disk; the configuration stores its values at every launch.
    if (const auto it = m_values.constFind(key);
        it != m_values.cend() && PropertyList::identical(*it, *clean))
        return true;
    m_values.insert(key, *clean);
    m_unsaved = true;
    // The result is not passed on: true from set() means that the value was accepted, and only
    // synchronize() tells whether it reached the file.
    writeLocked();
    return true;
}

void UserDefaults::remove(const QString& key) {
    const std::lock_guard lock(m_mutex);
    // Removing a key that is only registered, or unknown, writes nothing.
    if (m_values.remove(key) == 0)
        return;
    m_unsaved = true;
    writeLocked();
}

void UserDefaults::registerDefaults(const QVariantMap& values) {
    // The map is checked as a whole, so one unsuitable value refuses all of them.
    const auto clean = PropertyList::normalized(values);
    if (!clean) {
        qWarning() << "settings: refused registered values that a property list cannot hold";
        return;
    }
    const std::lock_guard lock(m_mutex);
    m_registered.insert(clean->toMap());
}

bool UserDefaults::synchronize() {
    const std::lock_guard lock(m_mutex);
    return !m_unsaved || writeLocked();
}

// Returns an error as false and keeps m_unsaved as it was; only a completed write clears it.
bool UserDefaults::writeLocked() {
    if (!m_writable)
        return false;
    if (const auto error = PropertyListFile::write(m_path, m_values)) {
        qWarning().noquote() << "settings: cannot write" << m_path << "-" << *error;
        return false;
    }
    m_unsaved = false;
    return true;
}

} // namespace platform
