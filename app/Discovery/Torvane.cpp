/*
 * Builds the discovery stack on first use: the constructor hands a new SSDP adapter to a registry
 * and maps three search-target texts to the classes built for them, and the destructor stops the
 * adapter.
 */
#include "app/Discovery/Torvane.h"

#include "app/Discovery/SSDP/SSDPType.h"
#include "app/Discovery/UPnP/AVTransport1Service.h"
#include "app/Discovery/UPnP/MediaRenderer1Device.h"
#include "app/Discovery/UPnP/MediaServer1Device.h"

#include <QCoreApplication>
#include <QPointer>

Torvane& Torvane::shared() {
    static QPointer<Torvane> instance;
    // The QPointer turns null once the application object has deleted its child, so a dangling
    // instance is not returned.
    if (!instance)
        instance = new Torvane(QCoreApplication::instance());
    return *instance;
}

Torvane::Torvane(QObject* parent)
    : QObject(parent) {
    auto adapter = std::make_unique<SSDPExplorerDiscoveryAdapter>();
    // Taken before the move below empties the unique_ptr; this raw pointer owns nothing.
    m_ssdpDiscoveryAdapter = adapter.get();
    m_upnpRegistry = std::make_shared<UPnPRegistry>(std::move(adapter));
    m_upnpRegistry->registerClass<MediaRenderer1Device>(rawValue(SSDPTypeConstant::MediaRendererDevice1));
    m_upnpRegistry->registerClass<MediaServer1Device>(rawValue(SSDPTypeConstant::MediaServerDevice1));
    m_upnpRegistry->registerClass<AVTransport1Service>(rawValue(SSDPTypeConstant::AVTransport1Service));
}

Torvane::~Torvane() {
    m_ssdpDiscoveryAdapter->stop();
}
