/*
 * Gathers the finds of three searches in one device list and posts notifications about them. UPnP
 * devices and cast receivers arrive through signals connected during construction, Roku boxes
 * through onFound(), which the Roku search calls on this object as its listener. UPnP and cast
 * finds are taken only while the list is empty, whereas Roku boxes are appended regardless.
 * Nothing here clears the list, so what it holds outlasts a stop and a new start.
 */
#include "app/Discovery/KelvraSSDPDiscovery.h"

#include "app/Discovery/Cast/KelvraChromeCast.h"
#include "app/Discovery/Roku/RokuDiscovery.h"
#include "app/Discovery/SSDP/SSDPType.h"
#include "app/Discovery/Torvane.h"
#include "app/Discovery/TorvaneInterfaceUtils.h"
#include "app/Discovery/UPnP/MediaRenderer1Device.h"
#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstdio>

// The QPointer turns null when the application object deletes its child, so a later call makes a
// new instance instead of using a deleted one.
KelvraSSDPDiscovery& KelvraSSDPDiscovery::shared() {
    static QPointer<KelvraSSDPDiscovery> instance;
    if (!instance)
        instance = new KelvraSSDPDiscovery(QCoreApplication::instance());
    return *instance;
}

KelvraSSDPDiscovery::KelvraSSDPDiscovery(QObject* parent)
    : QObject(parent)
    , m_upnpStack(Torvane::shared())
    , m_chromecast(KelvraChromeCast::shared()) {
    connect(&m_chromecast, &KelvraChromeCast::scanDeviceUpdate, this,
            &KelvraSSDPDiscovery::handleChromecastDevices);
    configureUPnP();
}

void KelvraSSDPDiscovery::configureUPnP() {
    // The interface is chosen once, here, and not again at each start.
    m_upnpStack.setNic(TorvaneInterfaceUtils::preferredInterfaceName());
    m_upnpStack.setSsdpTypes(
        {rawValue(SSDPTypeConstant::All), rawValue(SSDPTypeConstant::AVTransport1Service)});
    connect(&m_upnpStack.upnpRegistry(), &UPnPRegistry::deviceAdded, this,
            &KelvraSSDPDiscovery::upnpDeviceAdded);
}

void KelvraSSDPDiscovery::startDiscovery(bool includeRoku) {
    startChromecastDiscovery();
    startUPnPDiscovery();
    if (includeRoku)
        startRokuDiscovery();
}

void KelvraSSDPDiscovery::stopDiscovery(bool includeRoku) {
    stopChromecastDiscovery();
    stopUPnPDiscovery();
    if (includeRoku)
        stopRokuDiscovery();
}

void KelvraSSDPDiscovery::startUPnPDiscovery() {
    m_upnpStack.startSSDPSearch();
}

void KelvraSSDPDiscovery::stopUPnPDiscovery() {
    m_upnpStack.stopSSDPSearch();
}

void KelvraSSDPDiscovery::startChromecastDiscovery() {
    // This test makes a repeated start harmless for the cast scan; the UPnP and Roku starts are
    // passed on at every call.
    if (!m_chromecast.scanner().isScanning())
        m_chromecast.startScan();
}

void KelvraSSDPDiscovery::stopChromecastDiscovery() {
    if (m_chromecast.scanner().isScanning())
        m_chromecast.stopScan();
}

void KelvraSSDPDiscovery::startRokuDiscovery() {
    RokuDiscovery::sharedManager().startSSDPBroadcast(this);
}

void KelvraSSDPDiscovery::stopRokuDiscovery() {
    RokuDiscovery::sharedManager().stopSSDPBroadcast();
}

void KelvraSSDPDiscovery::post(const QString& technologyNotification, const QString& text) {
    // The general notification comes first for every receiver, then the one of its technology;
    // both carry the receiver's display text.
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(kelvraDeviceDetectedNotificationName, QVariant(text));
    center.post(technologyNotification, QVariant(text));
}

void KelvraSSDPDiscovery::upnpDeviceAdded(const std::shared_ptr<AbstractUPnPDevice>& device) {
    // The search asks for all SSDP types, so the registry can report objects that are no
    // renderers; the cast lets only renderers through.
    if (!device || !std::dynamic_pointer_cast<MediaRenderer1Device>(device))
        return;
    if (!m_devices.isEmpty())
        return;
    // Both values are dereferenced below, so a renderer lacking either is neither listed nor
    // announced, and the list stays open for the next one.
    if (!device->modelName || !device->manufacturer)
        return;
    // Listed before it is announced, so an observer that reads devices() on the notification finds
    // the receiver there.
    m_devices.append(
        CastingDevice(device->uuid(), *device->modelName, *device->manufacturer, QString(), std::nullopt, 0));
    // Manufacturer "Acme" and model "TV 5" give "Acme - TV 5"; an empty manufacturer gives just
    // "TV 5".
    const QString text = device->manufacturer->isEmpty()
                             ? *device->modelName
                             : *device->manufacturer + QStringLiteral(" - ") + *device->modelName;
    post(kelvraDLNADeviceDetectedNotificationName, text);
}

void KelvraSSDPDiscovery::handleChromecastDevices(const QList<CastingDevice>& devices) {
    if (!m_devices.isEmpty())
        return;
    m_devices.append(devices);
    if (devices.isEmpty())
        return;
    // The list was empty before the append and has at least one entry now, so first() is valid and
    // is the first of the new receivers. All are listed, but only this one is announced; brand
    // "Google" with an empty name gives "Google - Chromecast".
    const CastingDevice& first = m_devices.first();
    const QString name = first.name.isEmpty() ? QStringLiteral("Chromecast") : first.name;
    post(kelvraChromecastDeviceDetectedNotificationName, first.brand + QStringLiteral(" - ") + name);
}

void KelvraSSDPDiscovery::onFound(const DiscoveredRokuBox& box) {
    std::puts("onFound");
    std::printf("box.ip:%s box.dialURL:%s\n", qPrintable(box.ip), qPrintable(box.dialURL));
    if (box.dialURL.isEmpty() || box.UDN.isEmpty() || box.friendlyName.isEmpty())
        return;
    // No search for an equal id is made, so a box found by two searches is listed and announced
    // twice.
    m_devices.append(CastingDevice(box.UDN, box.friendlyName, QString(), QString(), std::nullopt, 0));
    post(kelvraRokuDeviceDetectedNotificationName, box.friendlyName);
}

void KelvraSSDPDiscovery::onFinished(int) {
    std::puts("onFinish");
}
