#pragma once

#include "app/Discovery/SSDP/SSDPDiscoveryAdapter.h"
#include "app/Discovery/UPnP/AbstractUPnPDevice.h"
#include "app/Discovery/UPnP/AbstractUPnPService.h"
#include "app/Discovery/UPnP/UPnPDeviceSource.h"
#include "app/Discovery/UPnP/UPnPServiceSource.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

namespace discovery {
class HttpClient;
}

/// Turns the discovery adapter's list into UPnP objects: fetches the description of every
/// discovered device and service, builds the object of the class registered for its type,
/// keeps it by unique service name and announces additions and removals. Made with
/// std::make_shared, since the objects it builds hold it weakly as their source.
class UPnPRegistry : public QObject,
                     public std::enable_shared_from_this<UPnPRegistry>,
                     public SSDPDiscoveryAdapterDelegate,
                     public UPnPServiceSource,
                     public UPnPDeviceSource {
    Q_OBJECT
public:
    using Factory = std::function<std::shared_ptr<AbstractUPnP>(const UniqueServiceName&, const QUrl&,
                                                                const QByteArray&)>;

    explicit UPnPRegistry(std::unique_ptr<SSDPDiscoveryAdapter> adapter);
    ~UPnPRegistry() override;

    SSDPDiscoveryAdapter& ssdpDiscoveryAdapter() { return *m_ssdpDiscoveryAdapter; }

    template <typename T>
    void registerClass(const QString& urn) {
        registerFactory(urn, [](const UniqueServiceName& usn, const QUrl& url, const QByteArray& xml) {
            return std::shared_ptr<AbstractUPnP>(makeUPnPObject<T>(usn, url, xml));
        });
    }
    void registerFactory(const QString& urn, Factory factory);
    QStringList registeredURNs() const { return m_upnpClasses.keys(); }

    void devices(QObject* context,
                 std::function<void(QList<std::shared_ptr<AbstractUPnPDevice>>)> completion) const;
    void services(QObject* context,
                  std::function<void(QList<std::shared_ptr<AbstractUPnPService>>)> completion) const;

    std::shared_ptr<AbstractUPnPService> serviceForUSN(const UniqueServiceName& usn) const override;
    std::shared_ptr<AbstractUPnPDevice> deviceForUSN(const UniqueServiceName& usn) const override;

    /// Builds one object of the class registered for the name's URN, or a plain device,
    /// service or object by the URN's form.
    std::shared_ptr<AbstractUPnP> createObject(const UniqueServiceName& usn, const QUrl& descriptionURL,
                                               const QByteArray& descriptionXML) const;
    /// Fetches an archived reference's description and rebuilds the object; not stored.
    void restoreObject(const UPnPArchivable& archivable, QObject* context,
                       std::function<void(std::shared_ptr<AbstractUPnP>)> success,
                       std::function<void(const discovery::Error&)> failure);

    void adapterDidUpdateDiscoveries(SSDPDiscoveryAdapter& adapter,
                                     const QList<SSDPDiscovery>& discoveries) override;
    void adapterDidFailWithError(SSDPDiscoveryAdapter& adapter, const discovery::Error& error) override;

Q_SIGNALS:
    void deviceAdded(const std::shared_ptr<AbstractUPnPDevice>& device);
    void deviceRemoved(const std::shared_ptr<AbstractUPnPDevice>& device);
    void serviceAdded(const std::shared_ptr<AbstractUPnPService>& service);
    void serviceRemoved(const std::shared_ptr<AbstractUPnPService>& service);
    void discoveryError(const discovery::Error& error);

private:
    using ObjectMap = QHash<UniqueServiceName, std::shared_ptr<AbstractUPnP>>;
    void handleDiscoveries(const QList<SSDPDiscovery>& discoveries);
    void handleDescription(const QByteArray& body, const SSDPDiscovery& discovery);
    void handleDescriptionFailure(const SSDPDiscovery& discovery, const discovery::Error& error);
    void announce(const std::shared_ptr<AbstractUPnP>& object, bool added);

    ObjectMap m_upnpObjects;
    QList<UniqueServiceName> m_upnpDescriptionFailedObjects;
    ObjectMap m_upnpObjectsMainThreadCopy;
    QList<SSDPDiscovery> m_ssdpDiscoveryCache;
    discovery::HttpClient* m_upnpObjectDescriptionSessionManager;
    QHash<QString, Factory> m_upnpClasses;
    std::unique_ptr<SSDPDiscoveryAdapter> m_ssdpDiscoveryAdapter;
};

/// The notification names of the registry, for observers that listen by name.
inline const QString kUPnPDeviceAdded = QStringLiteral("kUPnPDeviceAdded");
inline const QString kUPnPDeviceRemoved = QStringLiteral("kUPnPDeviceRemoved");
inline const QString kUPnPServiceAdded = QStringLiteral("kUPnPServiceAdded");
inline const QString kUPnPServiceRemoved = QStringLiteral("kUPnPServiceRemoved");
inline const QString kUPnPDiscoveryError = QStringLiteral("kUPnPDiscoveryError");
