/*
 * Splits a raw service name into its parts; both fromUuid forms build the raw text first and go
 * through the same parsing and check.
 */
#include "app/Discovery/UniqueServiceName.h"

#include <QStringList>

std::optional<UniqueServiceName> UniqueServiceName::fromRawValue(const QString& rawValue) {
    // Splitting yields at least one component even for empty text, so first() is valid.
    const QStringList components = rawValue.split(QStringLiteral("::"));
    if (!components.first().contains(QStringLiteral("uuid:")))
        return std::nullopt;
    UniqueServiceName name;
    name.m_rawValue = rawValue;
    // The "uuid:" prefix stays: "uuid:1::upnp:rootdevice" gives uuid "uuid:1", rootDevice true and
    // no URN.
    name.m_uuid = components.first();
    if (components.size() > 1) {
        const QString& second = components.at(1);
        name.m_rootDevice = second.contains(QStringLiteral("upnp:rootdevice"));
        if (second.contains(QStringLiteral("urn:")))
            name.m_urn = second;
    }
    return name;
}

std::optional<UniqueServiceName> UniqueServiceName::fromUuid(const QString& uuid, bool rootDevice) {
    return fromRawValue(rootDevice ? uuid + QStringLiteral("::upnp:rootdevice") : uuid);
}

std::optional<UniqueServiceName> UniqueServiceName::fromUuid(const QString& uuid, const QString& urn) {
    return fromRawValue(uuid + QStringLiteral("::") + urn);
}
