#pragma once

#include "app/Discovery/UniqueServiceName.h"

#include <memory>

class AbstractUPnPDevice;

/// Where a service finds the device that offers it: the registry.
class UPnPDeviceSource {
public:
    virtual ~UPnPDeviceSource() = default;
    virtual std::shared_ptr<AbstractUPnPDevice> deviceForUSN(const UniqueServiceName& usn) const = 0;
};
