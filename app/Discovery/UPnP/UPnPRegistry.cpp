/*
 * Keeps the set of live UPnP objects in step with the SSDP discoveries. An update goes through
 * handleDiscoveries(), which fetches descriptions of unknown USNs and drops objects that are no
 * longer listed; handleDescription() builds and stores an object, and announce() emits the signal.
 * m_upnpObjects is the working map, while lookups by USN read m_upnpObjectsMainThreadCopy, which
 * is replaced just before a signal goes out. USNs whose description failed are remembered and
 * skipped. restoreObject() stands apart: it builds an object from archived data without storing
 * it.
 */
#include "app/Discovery/UPnP/UPnPRegistry.h"

#include "app/Discovery/HttpClient.h"

#include <QTimer>
#include <cstdio>

UPnPRegistry::UPnPRegistry(std::unique_ptr<SSDPDiscoveryAdapter> adapter)
    : m_upnpObjectDescriptionSessionManager(new discovery::HttpClient(this))
    , m_ssdpDiscoveryAdapter(std::move(adapter)) {
    m_ssdpDiscoveryAdapter->setDelegate(this);
}

UPnPRegistry::~UPnPRegistry() {
    // The adapter must let go of the registry first, or it could call back into one that is being
    // destroyed.
    m_ssdpDiscoveryAdapter->setDelegate(nullptr);
}

void UPnPRegistry::registerFactory(const QString& urn, Factory factory) {
    m_upnpClasses.insert(urn, factory);
}

// The list is gathered now and delivered from the event loop, so it shows the state at the time of
// the call. If context is destroyed before then, the completion does not run.
void UPnPRegistry::devices(QObject* context,
                           std::function<void(QList<std::shared_ptr<AbstractUPnPDevice>>)> completion) const {
    QList<std::shared_ptr<AbstractUPnPDevice>> found;
    for (const std::shared_ptr<AbstractUPnP>& object : m_upnpObjects) {
        if (auto device = std::dynamic_pointer_cast<AbstractUPnPDevice>(object))
            found.append(device);
    }
    QTimer::singleShot(0, context, [completion, found] { completion(found); });
}

void UPnPRegistry::services(
    QObject* context, std::function<void(QList<std::shared_ptr<AbstractUPnPService>>)> completion) const {
    QList<std::shared_ptr<AbstractUPnPService>> found;
    for (const std::shared_ptr<AbstractUPnP>& object : m_upnpObjects) {
        if (auto service = std::dynamic_pointer_cast<AbstractUPnPService>(object))
            found.append(service);
    }
    QTimer::singleShot(0, context, [completion, found] { completion(found); });
}

// Reads the announced copy, so an object can be in m_upnpObjects slightly before it is found here.
// An unknown USN, or one that belongs to a device, gives null.
std::shared_ptr<AbstractUPnPService> UPnPRegistry::serviceForUSN(const UniqueServiceName& usn) const {
    return std::dynamic_pointer_cast<AbstractUPnPService>(m_upnpObjectsMainThreadCopy.value(usn));
}

std::shared_ptr<AbstractUPnPDevice> UPnPRegistry::deviceForUSN(const UniqueServiceName& usn) const {
    return std::dynamic_pointer_cast<AbstractUPnPDevice>(m_upnpObjectsMainThreadCopy.value(usn));
}

std::shared_ptr<AbstractUPnP> UPnPRegistry::createObject(const UniqueServiceName& usn,
                                                         const QUrl& descriptionURL,
                                                         const QByteArray& descriptionXML) const {
    if (!usn.urn())
        return nullptr;
    const QString& urn = *usn.urn();
    // An exact match among the registered factories comes first; the generic classes are a
    // fallback. Without a factory for it, urn:schemas-upnp-org:device:MediaRenderer:1 becomes a
    // plain AbstractUPnPDevice, because it contains both "urn:" and ":device:".
    if (const auto registered = m_upnpClasses.constFind(urn); registered != m_upnpClasses.cend())
        return (*registered)(usn, descriptionURL, descriptionXML);
    if (urn.contains(QLatin1String("urn:")) && urn.contains(QLatin1String(":device:")))
        return makeUPnPObject<AbstractUPnPDevice>(usn, descriptionURL, descriptionXML);
    if (urn.contains(QLatin1String("urn:")) && urn.contains(QLatin1String(":service:")))
        return makeUPnPObject<AbstractUPnPService>(usn, descriptionURL, descriptionXML);
    return makeUPnPObject<AbstractUPnP>(usn, descriptionURL, descriptionXML);
}

void UPnPRegistry::adapterDidUpdateDiscoveries(SSDPDiscoveryAdapter&,
                                               const QList<SSDPDiscovery>& discoveries) {
    // Handled on a later turn of the event loop, with the list copied, so the adapter's call
    // returns before any object changes.
    QTimer::singleShot(0, this, [this, discoveries] { handleDiscoveries(discoveries); });
}

void UPnPRegistry::adapterDidFailWithError(SSDPDiscoveryAdapter&, const discovery::Error& error) {
    std::printf("SSDP discovery did fail with error: %s\n", qPrintable(error.description()));
    QTimer::singleShot(0, this, [this, error] { Q_EMIT discoveryError(error); });
}

// The list is taken as the complete current state, not as an addition: an object whose USN is not
// in it is removed below.
void UPnPRegistry::handleDiscoveries(const QList<SSDPDiscovery>& discoveries) {
    m_ssdpDiscoveryCache = discoveries;
    QList<std::shared_ptr<AbstractUPnP>> present;
    for (const SSDPDiscovery& discovery : discoveries) {
        if (!discovery.usn.urn())
            continue;
        if (discovery.type.kind() != SSDPType::Kind::device &&
            discovery.type.kind() != SSDPType::Kind::service)
            continue;
        // A USN on the failed list is not requested again, which spares a repeated fetch at each
        // update.
        if (m_upnpDescriptionFailedObjects.contains(discovery.usn))
            continue;
        // Known objects are kept as they are, without reading their description again. A USN whose
        // fetch is still running is not known yet, so another update can request it a second time;
        // handleDescription() discards the later reply.
        if (const std::shared_ptr<AbstractUPnP> known = m_upnpObjects.value(discovery.usn)) {
            present.append(known);
            continue;
        }
        m_upnpObjectDescriptionSessionManager->get(
            discovery.descriptionURL, [this, discovery](Result<discovery::HttpResponse> reply) {
                const bool accepted =
                    reply.isSuccess() && reply.value().statusCode >= 200 && reply.value().statusCode <= 299;
                if (accepted) {
                    const QByteArray body = reply.value().body;
                    QTimer::singleShot(0, this,
                                       [this, body, discovery] { handleDescription(body, discovery); });
                } else {
                    handleDescriptionFailure(
                        discovery,
                        reply.isSuccess()
                            ? makeError(
                                  QStringLiteral("Request failed: status %1").arg(reply.value().statusCode))
                            : reply.error());
                }
            });
    }
    for (auto it = m_upnpObjects.begin(); it != m_upnpObjects.end();) {
        if (present.contains(it.value())) {
            ++it;
            continue;
        }
        // The local pointer keeps the object alive after the erase, so that it can still be
        // announced. Erasing first also means the copy made by announce() no longer holds it.
        const std::shared_ptr<AbstractUPnP> gone = it.value();
        it = m_upnpObjects.erase(it);
        announce(gone, false);
    }
}

void UPnPRegistry::handleDescription(const QByteArray& body, const SSDPDiscovery& discovery) {
    // The discoveries may have changed while the request was running. A reply for a USN that has
    // since vanished is dropped, as is a second reply for one already stored.
    const bool stillDiscovered = std::any_of(
        m_ssdpDiscoveryCache.cbegin(), m_ssdpDiscoveryCache.cend(),
        [&discovery](const SSDPDiscovery& d) { return d.usn.rawValue() == discovery.usn.rawValue(); });
    if (!stillDiscovered || m_upnpObjects.contains(discovery.usn))
        return;
    const std::shared_ptr<AbstractUPnP> object = createObject(discovery.usn, discovery.descriptionURL, body);
    if (!object) {
        m_upnpDescriptionFailedObjects.append(discovery.usn);
        return;
    }
    if (const auto device = std::dynamic_pointer_cast<AbstractUPnPDevice>(object)) {
        // The source is set before the object is stored and announced, so a listener can already
        // follow it from device to service and back. shared_from_this() requires the registry
        // itself to be owned by a shared_ptr.
        device->setServiceSource(std::static_pointer_cast<UPnPServiceSource>(shared_from_this()));
    } else if (const auto service = std::dynamic_pointer_cast<AbstractUPnPService>(object)) {
        service->setDeviceSource(std::static_pointer_cast<UPnPDeviceSource>(shared_from_this()));
    } else {
        // An object that is neither device nor service is not stored or announced.
        return;
    }
    m_upnpObjects.insert(discovery.usn, object);
    announce(object, true);
}

void UPnPRegistry::handleDescriptionFailure(const SSDPDiscovery& discovery, const discovery::Error& error) {
    // The check keeps the USN from being listed twice when several requests for it fail.
    QTimer::singleShot(0, this, [this, usn = discovery.usn] {
        if (!m_upnpDescriptionFailedObjects.contains(usn))
            m_upnpDescriptionFailedObjects.append(usn);
    });
    std::printf("Unable to fetch UPnP object description for SSDP object: %s at %s: %s\n",
                qPrintable(discovery.usn.description()), qPrintable(discovery.descriptionURL.toString()),
                qPrintable(error.localizedDescription()));
}

// Callers must change m_upnpObjects first, because the copy is taken here and not when the signal
// is sent. If A and B go in one pass, the copy made for A still holds B, and the one made for B
// holds neither.
void UPnPRegistry::announce(const std::shared_ptr<AbstractUPnP>& object, bool added) {
    const ObjectMap copy = m_upnpObjects;
    QTimer::singleShot(0, this, [this, object, added, copy] {
        // Replaced before the signal, so a slot that looks up a USN sees the map that belongs to
        // this change.
        m_upnpObjectsMainThreadCopy = copy;
        if (const auto device = std::dynamic_pointer_cast<AbstractUPnPDevice>(object)) {
            if (added)
                Q_EMIT deviceAdded(device);
            else
                Q_EMIT deviceRemoved(device);
        } else if (const auto service = std::dynamic_pointer_cast<AbstractUPnPService>(object)) {
            if (added)
                Q_EMIT serviceAdded(service);
            else
                Q_EMIT serviceRemoved(service);
        }
    });
}

// Exactly one of success and failure is queued on context once the reply is handled. The raw
// context pointer is kept during the request, so it must stay valid until then.
void UPnPRegistry::restoreObject(const UPnPArchivable& archivable, QObject* context,
                                 std::function<void(std::shared_ptr<AbstractUPnP>)> success,
                                 std::function<void(const discovery::Error&)> failure) {
    const auto fail = [archivable, context, failure](const discovery::Error& error) {
        std::printf("Unable to fetch UPnP object description for archivable: %s at %s: %s\n",
                    qPrintable(archivable.usn), qPrintable(archivable.descriptionURL.toString()),
                    qPrintable(error.localizedDescription()));
        QTimer::singleShot(0, context, [failure, error] { failure(error); });
    };
    m_upnpObjectDescriptionSessionManager->get(
        archivable.descriptionURL,
        [this, archivable, context, success, fail](Result<discovery::HttpResponse> reply) {
            const bool accepted =
                reply.isSuccess() && reply.value().statusCode >= 200 && reply.value().statusCode <= 299;
            if (!accepted) {
                const discovery::Error error =
                    reply.isSuccess()
                        ? makeError(QStringLiteral("Request failed: status %1").arg(reply.value().statusCode))
                        : reply.error();
                std::printf("having error: %s\n", qPrintable(error.localizedDescription()));
                fail(error);
                return;
            }
            // The archived USN is plain text; if it does not parse, no object is made and failure
            // is reported.
            const std::optional<UniqueServiceName> usn = UniqueServiceName::fromRawValue(archivable.usn);
            const std::shared_ptr<AbstractUPnP> object =
                usn ? createObject(*usn, archivable.descriptionURL, reply.value().body) : nullptr;
            if (!object) {
                fail(makeError(QStringLiteral("Unable to create UPnP object")));
                return;
            }
            // The object is handed over without entering m_upnpObjects and without a source being
            // set here, so a restored service has no device() until setDeviceSource() is called.
            QTimer::singleShot(0, context, [success, object] { success(object); });
        });
}
