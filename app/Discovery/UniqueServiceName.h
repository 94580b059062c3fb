#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

/// The parsed form of an SSDP unique service name (USN), the key of every discovered object:
/// a uuid part, alone or followed by "::" and "upnp:rootdevice" or a type URN.
class UniqueServiceName {
public:
    /// Nothing when the first "::"-separated component lacks "uuid:".
    static std::optional<UniqueServiceName> fromRawValue(const QString& rawValue);
    static std::optional<UniqueServiceName> fromUuid(const QString& uuid, bool rootDevice);
    static std::optional<UniqueServiceName> fromUuid(const QString& uuid, const QString& urn);

    const QString& rawValue() const { return m_rawValue; }
    const QString& uuid() const { return m_uuid; }
    const std::optional<QString>& urn() const { return m_urn; }
    bool rootDevice() const { return m_rootDevice; }
    QString description() const { return m_rawValue; }

    // Equality compares the texts themselves: two different names whose hashes collide are
    // still two objects.
    bool operator==(const UniqueServiceName& other) const { return m_rawValue == other.m_rawValue; }

private:
    UniqueServiceName() = default;
    QString m_rawValue;
    QString m_uuid;
    std::optional<QString> m_urn;
    bool m_rootDevice = false;
};

inline size_t qHash(const UniqueServiceName& name, size_t seed = 0) {
    return qHash(name.rawValue(), seed);
}
