#pragma once

#include <QHostAddress>
#include <QNetworkInterface>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

/// Chooses the network interface that SSDP search binds its unicast socket to.
namespace TorvaneInterfaceUtils {

/// The first interface that is up, running and not a loopback, with an IPv4 address, or an
/// IPv6 one when it is "en0" or "en1"; "lo0", the loopback, when none qualifies.
QString preferredInterfaceName();

} // namespace TorvaneInterfaceUtils

namespace discovery {

/// The name the module uses for the loopback interface, whatever the system calls it.
inline const QString loopbackInterfaceName = QStringLiteral("lo0");

struct InterfaceEntry {
    QString name;
    unsigned int flags = 0;
    int family = 0;
};

/// The interface of that name, "lo0" being the loopback whatever the system calls it, with
/// its first IPv4 address; nothing when there is no such interface or it has no such address.
std::optional<std::pair<QNetworkInterface, QHostAddress>> interfaceWithIPv4Address(const QString& name);

/// The rule of preferredInterfaceName() over a list of interface addresses, in system order.
QString choosePreferredInterface(const std::vector<InterfaceEntry>& entries);

} // namespace discovery
