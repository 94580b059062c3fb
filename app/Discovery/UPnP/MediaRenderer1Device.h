#pragma once

#include "app/Discovery/UPnP/AbstractUPnPDevice.h"

class AVTransport1Service;

/// A UPnP media renderer, the one kind of device the discovery reports as a cast target.
class MediaRenderer1Device : public AbstractUPnPDevice {
public:
    /// Its AV transport service, once that service was discovered and read.
    std::shared_ptr<AVTransport1Service> avTransportService() const;
    QString className() const override { return QStringLiteral("MediaRenderer1Device"); }
    QString description() const override;

protected:
    using AbstractUPnPDevice::AbstractUPnPDevice;
    template <typename T>
    friend std::shared_ptr<T> makeUPnPObject(const UniqueServiceName&, const QUrl&, const QByteArray&);
};
