/*
 * Picks a network interface name from the system's address list and resolves such a name to a Qt
 * interface with an IPv4 address. Listing is kept apart from choosing: getifaddrs() entries are
 * copied into plain records, and the rule runs over those records alone.
 */
#include "app/Discovery/TorvaneInterfaceUtils.h"

#include <ifaddrs.h>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <vector>

namespace discovery {

std::optional<std::pair<QNetworkInterface, QHostAddress>> interfaceWithIPv4Address(const QString& name) {
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& candidate : all) {
        const bool loopback = candidate.flags().testFlag(QNetworkInterface::IsLoopBack);
        // When "lo0" is asked for, an interface called "lo" still matches through its loopback
        // flag.
        if (candidate.name() != name && !(name == loopbackInterfaceName && loopback))
            continue;
        const QList<QNetworkAddressEntry> entries = candidate.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return std::make_pair(candidate, entry.ip());
        }
    }
    return std::nullopt;
}

QString choosePreferredInterface(const std::vector<InterfaceEntry>& entries) {
    constexpr unsigned int mask = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
    for (const InterfaceEntry& entry : entries) {
        // Masking three flags and comparing with two demands up and running and, in the same test,
        // not loopback.
        if ((entry.flags & mask) != (IFF_UP | IFF_RUNNING))
            continue;
        if (entry.family == AF_INET)
            return entry.name;
        // The list has one entry per address, so an en0 whose IPv6 entry comes first is chosen
        // before any later IPv4 entry is looked at.
        if (entry.family == AF_INET6 &&
            (entry.name == QLatin1String("en0") || entry.name == QLatin1String("en1")))
            return entry.name;
    }
    return loopbackInterfaceName;
}

} // namespace discovery

QString TorvaneInterfaceUtils::preferredInterfaceName() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0 || !list)
        return discovery::loopbackInterfaceName;
    // Frees the whole list on return; the names are copied into QStrings below, so the records do
    // not point into it.
    const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owner(list, freeifaddrs);
    std::vector<discovery::InterfaceEntry> entries;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // ifa_addr can be null for an interface without an address, and the family is read through
        // it.
        if (!entry->ifa_addr || !entry->ifa_name)
            continue;
        entries.push_back(
            {QString::fromLocal8Bit(entry->ifa_name), entry->ifa_flags, entry->ifa_addr->sa_family});
    }
    return discovery::choosePreferredInterface(entries);
}
