/*
 * Looks up the AV transport service by its type string and narrows it with a dynamic cast, so an
 * object of another class yields null; printing nests the superclass text under the class name.
 */
#include "app/Discovery/UPnP/MediaRenderer1Device.h"

#include "app/Discovery/SSDP/SSDPType.h"
#include "app/Discovery/UPnP/AVTransport1Service.h"
#include "app/Discovery/UPnP/PropertyPrinter.h"

std::shared_ptr<AVTransport1Service> MediaRenderer1Device::avTransportService() const {
    return std::dynamic_pointer_cast<AVTransport1Service>(
        service(rawValue(SSDPTypeConstant::AVTransport1Service)));
}

QString MediaRenderer1Device::description() const {
    PropertyPrinter printer;
    printer.add(className(), AbstractUPnPDevice::description());
    return printer.description();
}
