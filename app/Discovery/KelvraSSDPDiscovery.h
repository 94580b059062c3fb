#pragma once

#include "app/Discovery/CastingDevice.h"
#include "app/Discovery/Roku/DiscoveredRokuBox.h"

#include <QList>
#include <QObject>
#include <memory>

class AbstractUPnPDevice;
class KelvraChromeCast;
class Torvane;

/// The names of the facade's in-process notifications; the object of each is the display
/// text of the receiver.
inline const QString kelvraDeviceDetectedNotificationName = QStringLiteral("KelvraDeviceDetected");
inline const QString kelvraDLNADeviceDetectedNotificationName = QStringLiteral("KelvraDLNADeviceDetected");
inline const QString kelvraChromecastDeviceDetectedNotificationName =
    QStringLiteral("KelvraChromecastDeviceDetected");
inline const QString kelvraRokuDeviceDetectedNotificationName = QStringLiteral("KelvraRokuDeviceDetected");

/// The one entry point of LAN discovery: starts and stops UPnP search, Bonjour browsing for
/// cast receivers and the DIAL search for Roku boxes, lists every receiver they report and
/// announces each one. Making it sends nothing; nothing in the application starts a search.
class KelvraSSDPDiscovery : public QObject, public RokuDiscoveryEventsDelegate {
    Q_OBJECT
public:
    /// Made on first use; lives as long as the application object.
    static KelvraSSDPDiscovery& shared();

    const QList<CastingDevice>& devices() const { return m_devices; }

    void startDiscovery(bool includeRoku);
    void stopDiscovery(bool includeRoku);
    void startUPnPDiscovery();
    void stopUPnPDiscovery();
    void startChromecastDiscovery();
    void stopChromecastDiscovery();
    void startRokuDiscovery();
    void stopRokuDiscovery();

    /// A UPnP object was added to the registry; renderers are reported while the list is empty.
    void upnpDeviceAdded(const std::shared_ptr<AbstractUPnPDevice>& device);
    /// The cast receivers changed; the first list of receivers is taken while the list is empty.
    void handleChromecastDevices(const QList<CastingDevice>& devices);
    void onFound(const DiscoveredRokuBox& box) override;
    void onFinished(int count) override;

private:
    explicit KelvraSSDPDiscovery(QObject* parent);
    void configureUPnP();
    void post(const QString& technologyNotification, const QString& text);

    QList<CastingDevice> m_devices;
    Torvane& m_upnpStack;
    KelvraChromeCast& m_chromecast;
};
