#pragma once

#include "app/Discovery/CastingDevice.h"

#include <QList>
#include <QObject>
#include <memory>

struct AvahiClient;
struct AvahiServiceBrowser;
struct AvahiServiceResolver;
namespace discovery {
class AvahiQtPoll;
}

/// Browses Bonjour for cast receivers ("_googlecast._tcp" in "local"), resolves each one and
/// keeps the receivers whose TXT record names an "id". Works without an Avahi daemon: then
/// nothing is found. Talks to the daemon only once a scan starts.
class CastDeviceScanner : public QObject {
    Q_OBJECT
public:
    static inline const QString DeviceListDidChange =
        QStringLiteral("DeviceScannerDeviceListDidChangeNotification");
    static inline const QString serviceType = QStringLiteral("_googlecast._tcp");
    static inline const QString domain = QStringLiteral("local");
    static constexpr int resolveTimeoutMilliseconds = 30000;

    /// A found service, held until its resolution completes or fails.
    struct FoundService {
        int interface = -1;
        int protocol = -1;
        QString name;
        QString type;
        QString domain;
        AvahiServiceResolver* resolver = nullptr;
        bool sameService(const FoundService& other) const;
    };

    explicit CastDeviceScanner(QObject* parent = nullptr);
    ~CastDeviceScanner() override;

    void startScanning();
    void stopScanning();
    bool isScanning() const { return m_isScanning; }
    const QList<FoundService>& services() const { return m_services; }
    const QList<CastingDevice>& devices() const { return m_devices; }
    void setDevices(const QList<CastingDevice>& devices);

    /// A resolved service with its TXT record: adds or replaces its receiver.
    void serviceResolved(const CastingDevice::ResolvedService& service, const QHash<QString, QString>& info);
    void serviceNotResolved(const FoundService& service);
    void serviceFound(FoundService service);

Q_SIGNALS:
    /// After every change of the receiver list.
    void deviceListDidChange();

private:
    void browserStopped();
    void freeResolvers();
    /// The daemon went away: the client and everything it made are gone with it.
    void dropClient();

    std::unique_ptr<discovery::AvahiQtPoll> m_poll;
    AvahiClient* m_client = nullptr;
    AvahiServiceBrowser* m_browser = nullptr;
    bool m_clientFailed = false;
    bool m_isScanning = false;
    QList<FoundService> m_services;
    QList<CastingDevice> m_devices;

    friend struct CastDeviceScannerCallbacks;
};
