/*
 * Gives a media server the same typed access to AV transport, null when the lookup or the dynamic
 * cast finds none, and wraps the superclass text in a block of its own.
 */
#include "app/Discovery/UPnP/MediaServer1Device.h"

#include "app/Discovery/SSDP/SSDPType.h"
#include "app/Discovery/UPnP/AVTransport1Service.h"
#include "app/Discovery/UPnP/PropertyPrinter.h"

std::shared_ptr<AVTransport1Service> MediaServer1Device::avTransportService() const {
    return std::dynamic_pointer_cast<AVTransport1Service>(
        service(rawValue(SSDPTypeConstant::AVTransport1Service)));
}

QString MediaServer1Device::description() const {
    PropertyPrinter printer;
    printer.add(className(), AbstractUPnPDevice::description());
    return printer.description();
}
