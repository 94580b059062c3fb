#pragma once

#include "app/Discovery/UniqueServiceName.h"

#include <QString>
#include <QUrl>
#include <optional>

/// The parsed form of an SSDP search target, the text of an ST or NT header.
class SSDPType {
public:
    enum class Kind { all, rootDevice, uuid, device, service };

    static SSDPType all() { return SSDPType(Kind::all, QStringLiteral("ssdp:all")); }
    static SSDPType rootDevice() { return SSDPType(Kind::rootDevice, QStringLiteral("upnp:rootdevice")); }
    /// Nothing for a text that names no kind the module knows.
    static std::optional<SSDPType> fromRawValue(const QString& text);

    Kind kind() const { return m_kind; }
    const QString& rawValue() const { return m_rawValue; }
    QString description() const { return m_rawValue; }

    /// Not symmetric: the left operand decides, so a searched "ssdp:all" on the left lets
    /// every received type through while a received type on the left matches only itself.
    bool operator==(const SSDPType& right) const;

private:
    SSDPType(Kind kind, QString rawValue)
        : m_kind(kind)
        , m_rawValue(std::move(rawValue)) {}
    Kind m_kind;
    QString m_rawValue;
};

/// The well-known search-target texts.
enum class SSDPTypeConstant {
    All,
    RootDevice,
    MediaServerDevice1,
    MediaRendererDevice1,
    ContentDirectory1Service,
    ConnectionManager1Service,
    RenderingControl1Service,
    AVTransport1Service,
};

QString rawValue(SSDPTypeConstant constant);
std::optional<SSDPTypeConstant> ssdpTypeConstantFromRawValue(const QString& text);

/// One service that answered a search or announced itself.
struct SSDPDiscovery {
    UniqueServiceName usn;
    QUrl descriptionURL;
    SSDPType type;

    /// Two discoveries are the same service when their USN texts are equal.
    bool operator==(const SSDPDiscovery& other) const { return usn.rawValue() == other.usn.rawValue(); }
};
