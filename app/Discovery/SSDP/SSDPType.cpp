#include "app/Discovery/SSDP/SSDPType.h"

#include <array>

std::optional<SSDPType> SSDPType::fromRawValue(const QString& text) {
    if (text == QLatin1String("ssdp:all"))
        return all();
    if (text == QLatin1String("upnp:rootdevice"))
        return rootDevice();
    if (text.contains(QLatin1String("uuid:")))
        return SSDPType(Kind::uuid, text);
    if (text.contains(QLatin1String(":device:")))
        return SSDPType(Kind::device, text);
    if (text.contains(QLatin1String(":service:")))
        return SSDPType(Kind::service, text);
    return std::nullopt;
}

bool SSDPType::operator==(const SSDPType& right) const {
    switch (m_kind) {
    case Kind::all:
        return true;
    case Kind::rootDevice:
        return right.m_kind == Kind::rootDevice;
    default:
        return right.m_kind == m_kind && right.m_rawValue == m_rawValue;
    }
}

namespace {

constexpr std::array<std::pair<SSDPTypeConstant, const char*>, 8> constants{{
    {SSDPTypeConstant::All, "ssdp:all"},
    {SSDPTypeConstant::RootDevice, "upnp:rootdevice"},
    {SSDPTypeConstant::MediaServerDevice1, "urn:schemas-upnp-org:device:MediaServer:1"},
    {SSDPTypeConstant::MediaRendererDevice1, "urn:schemas-upnp-org:device:MediaRenderer:1"},
    {SSDPTypeConstant::ContentDirectory1Service, "urn:schemas-upnp-org:service:ContentDirectory:1"},
    {SSDPTypeConstant::ConnectionManager1Service, "urn:schemas-upnp-org:service:ConnectionManager:1"},
    {SSDPTypeConstant::RenderingControl1Service, "urn:schemas-upnp-org:service:RenderingControl:1"},
    {SSDPTypeConstant::AVTransport1Service, "urn:schemas-upnp-org:service:AVTransport:1"},
}};

} // namespace

QString rawValue(SSDPTypeConstant constant) {
    for (const auto& [value, text] : constants) {
        if (value == constant)
            return QString::fromLatin1(text);
    }
    return {};
}

std::optional<SSDPTypeConstant> ssdpTypeConstantFromRawValue(const QString& text) {
    for (const auto& [value, raw] : constants) {
        if (text == QLatin1String(raw))
            return value;
    }
    return std::nullopt;
}
