/*
 * Turns Bonjour announcements into a list of cast receivers. startScanning() makes a client and a
 * browser; the browser reports services, serviceFound() starts a resolver for each, and the
 * resolve callback hands the address and TXT record to serviceResolved(), which merges receivers
 * by id. The Avahi callbacks receive the scanner as their user data and run from the Qt event loop
 * through the poll adapter. A resolver pointer in m_services marks a pending resolution, and it is
 * cleared when the resolver is freed so that it is not freed twice.
 */
#include "app/Discovery/Cast/CastDeviceScanner.h"

#include "app/Discovery/Cast/AvahiQtPoll.h"

#include <QStringDecoder>
#include <QTimer>
#include <arpa/inet.h>
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <cstring>
#include <netinet/in.h>

namespace {

// Packs address and port as the raw bytes of a sockaddr; the family field tells a reader which
// structure it holds. Avahi's addresses are already in network byte order, so only the port is
// converted.
QByteArray socketAddress(const AvahiAddress& address, uint16_t port) {
    if (address.proto == AVAHI_PROTO_INET) {
        sockaddr_in socket{};
        socket.sin_family = AF_INET;
        socket.sin_port = htons(port);
        socket.sin_addr.s_addr = address.data.ipv4.address;
        return QByteArray(reinterpret_cast<const char*>(&socket), sizeof socket);
    }
    sockaddr_in6 socket{};
    socket.sin6_family = AF_INET6;
    socket.sin6_port = htons(port);
    std::memcpy(&socket.sin6_addr, address.data.ipv6.address, sizeof socket.sin6_addr);
    return QByteArray(reinterpret_cast<const char*>(&socket), sizeof socket);
}

/// The TXT record as texts; a value that is not UTF-8 is left out.
QHash<QString, QString> textRecord(AvahiStringList* list) {
    QHash<QString, QString> info;
    for (AvahiStringList* item = list; item; item = avahi_string_list_get_next(item)) {
        char* key = nullptr;
        char* value = nullptr;
        size_t size = 0;
        if (avahi_string_list_get_pair(item, &key, &value, &size) != 0)
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // An entry without "=" has a null value and is kept as an empty text. When a key occurs
        // twice, the later item in the list wins.
        const QString text = decoder.decode(QByteArrayView(value ? value : "", qsizetype(value ? size : 0)));
        if (!decoder.hasError())
            info.insert(QString::fromUtf8(key), text);
        avahi_free(key);
        avahi_free(value);
    }
    return info;
}

} // namespace

struct CastDeviceScannerCallbacks {
    static void client(AvahiClient*, AvahiClientState state, void* userdata) {
        auto* scanner = static_cast<CastDeviceScanner*>(userdata);
        if (state != AVAHI_CLIENT_FAILURE)
            return;
        // Only noted here, because the client is still running this callback; the next
        // startScanning() drops it.
        scanner->m_clientFailed = true;
        scanner->browserStopped();
    }

    static void browse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
                       AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                       AvahiLookupResultFlags, void* userdata) {
        auto* scanner = static_cast<CastDeviceScanner*>(userdata);
        switch (event) {
        case AVAHI_BROWSER_NEW:
            // The same receiver can be announced once per interface and protocol; each
            // announcement becomes its own entry and resolver.
            scanner->serviceFound({interface, protocol, QString::fromUtf8(name), QString::fromUtf8(type),
                                   QString::fromUtf8(domain), nullptr});
            break;
        case AVAHI_BROWSER_FAILURE:
            scanner->browserStopped();
            break;
        default:
            // A receiver that leaves stays listed: nothing reports departures.
            break;
        }
    }

    static void resolve(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                        const char*, const char*, const char*, const char* hostName,
                        const AvahiAddress* address, uint16_t port, AvahiStringList* txt,
                        AvahiLookupResultFlags, void* userdata) {
        auto* scanner = static_cast<CastDeviceScanner*>(userdata);
        qsizetype index = -1;
        for (qsizetype i = 0; i < scanner->m_services.size(); ++i) {
            if (scanner->m_services.at(i).resolver == resolver)
                index = i;
        }
        if (index < 0)
            return;
        CastDeviceScanner::FoundService found = scanner->m_services.at(index);
        // Cleared before anything else, so neither the time-out nor the destructor frees this
        // resolver again.
        scanner->m_services[index].resolver = nullptr;
        if (event != AVAHI_RESOLVER_FOUND) {
            avahi_service_resolver_free(resolver);
            scanner->serviceNotResolved(found);
            return;
        }
        CastingDevice::ResolvedService service;
        service.name = found.name;
        service.hostName = QString::fromUtf8(hostName);
        if (address)
            service.addresses.append(socketAddress(*address, port));
        service.port = port;
        const QHash<QString, QString> info = txt ? textRecord(txt) : QHash<QString, QString>();
        // Avahi owns the host name, address and TXT list, so they are copied out before this call.
        // Afterwards txt serves only as a yes or no.
        avahi_service_resolver_free(resolver);
        if (txt)
            scanner->serviceResolved(service, info);
    }
};

// The resolver is left out of the comparison, so a copy still matches its entry after the pointer
// has been cleared.
bool CastDeviceScanner::FoundService::sameService(const FoundService& other) const {
    return interface == other.interface && protocol == other.protocol && name == other.name &&
           type == other.type && domain == other.domain;
}

CastDeviceScanner::CastDeviceScanner(QObject* parent)
    : QObject(parent) {}

CastDeviceScanner::~CastDeviceScanner() {
    // Resolvers and browser belong to the client and must go before it. The poll adapter is a
    // member, so it outlives this body and is still there while Avahi removes its watches.
    freeResolvers();
    if (m_browser)
        avahi_service_browser_free(m_browser);
    if (m_client)
        avahi_client_free(m_client);
}

void CastDeviceScanner::freeResolvers() {
    for (FoundService& service : m_services) {
        if (service.resolver)
            avahi_service_resolver_free(service.resolver);
        service.resolver = nullptr;
    }
}

void CastDeviceScanner::dropClient() {
    // Freeing the client frees its browser and resolvers too.
    for (FoundService& service : m_services)
        service.resolver = nullptr;
    m_browser = nullptr;
    if (m_client)
        avahi_client_free(m_client);
    m_client = nullptr;
    m_clientFailed = false;
}

void CastDeviceScanner::startScanning() {
    if (m_isScanning)
        return;
    if (m_clientFailed)
        dropClient();
    if (m_browser) {
        avahi_service_browser_free(m_browser);
        m_browser = nullptr;
    }
    if (!m_client) {
        if (!m_poll)
            m_poll = std::make_unique<discovery::AvahiQtPoll>();
        int error = 0;
        // Avahi may run the client callback before this returns, while m_client is still null;
        // that callback touches only the failure flag and the browser state.
        m_client = avahi_client_new(m_poll->poll(), AvahiClientFlags(0), CastDeviceScannerCallbacks::client,
                                    this, &error);
        if (!m_client)
            return;
    }
    const QByteArray type = serviceType.toUtf8();
    const QByteArray domainName = domain.toUtf8();
    m_browser = avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.constData(),
                                          domainName.constData(), AvahiLookupFlags(0),
                                          CastDeviceScannerCallbacks::browse, this);
    // Stays false when the browser could not be made, so a later call tries again.
    m_isScanning = m_browser != nullptr;
}

void CastDeviceScanner::stopScanning() {
    if (!m_isScanning)
        return;
    // Only the browsing ends: the client, the listed receivers and resolutions under way remain.
    browserStopped();
}

void CastDeviceScanner::browserStopped() {
    if (m_browser) {
        avahi_service_browser_free(m_browser);
        m_browser = nullptr;
    }
    m_isScanning = false;
}

void CastDeviceScanner::serviceFound(FoundService service) {
    if (m_client) {
        const QByteArray name = service.name.toUtf8();
        const QByteArray type = service.type.toUtf8();
        const QByteArray domainName = service.domain.toUtf8();
        service.resolver =
            avahi_service_resolver_new(m_client, service.interface, service.protocol, name.constData(),
                                       type.constData(), domainName.constData(), AVAHI_PROTO_UNSPEC,
                                       AvahiLookupFlags(0), CastDeviceScannerCallbacks::resolve, this);
    }
    // The entry must be in the list before the event loop runs again, since the resolve callback
    // finds its service by the resolver pointer stored there. Without a client the service is
    // listed with no resolver and no time limit.
    m_services.append(service);
    if (!service.resolver)
        return;
    // A resolution that has not completed in time counts as failed.
    AvahiServiceResolver* resolver = service.resolver;
    QTimer::singleShot(resolveTimeoutMilliseconds, this, [this, resolver] {
        for (FoundService& pending : m_services) {
            if (pending.resolver == resolver) {
                avahi_service_resolver_free(resolver);
                pending.resolver = nullptr;
                // A copy, because serviceNotResolved() removes the entry that pending refers to.
                // For the same reason the loop must end right after it.
                const FoundService failed = pending;
                serviceNotResolved(failed);
                return;
            }
        }
    });
}

void CastDeviceScanner::serviceNotResolved(const FoundService& service) {
    for (qsizetype i = 0; i < m_services.size(); ++i) {
        if (m_services.at(i).sameService(service)) {
            m_services.removeAt(i);
            return;
        }
    }
}

void CastDeviceScanner::setDevices(const QList<CastingDevice>& devices) {
    m_devices = devices;
    Q_EMIT deviceListDidChange();
}

void CastDeviceScanner::serviceResolved(const CastingDevice::ResolvedService& service,
                                        const QHash<QString, QString>& info) {
    // A TXT record without an "id" is ignored, as the id is what recognises a receiver that is
    // already listed.
    if (info.isEmpty() || !info.contains(QStringLiteral("id")))
        return;
    const CastingDevice device = CastingDevice::fromService(service, info);
    for (qsizetype j = 0; j < m_devices.size(); ++j) {
        if (m_devices.at(j).id == device.id) {
            // A receiver that resolves again keeps its place, with a fresh record.
            m_devices.removeAt(j);
            // Listeners see the removal and the return separately: with A, B, C listed and B
            // resolving again, they get A, C and then A, new B, C.
            Q_EMIT deviceListDidChange();
            m_devices.insert(j, device);
            Q_EMIT deviceListDidChange();
            return;
        }
    }
    m_devices.append(device);
    Q_EMIT deviceListDidChange();
}
