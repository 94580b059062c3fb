#pragma once

#include "app/Discovery/UniqueServiceName.h"

#include <memory>

class AbstractUPnPService;

/// Where a device finds its services by unique service name: the registry.
class UPnPServiceSource {
public:
    virtual ~UPnPServiceSource() = default;
    virtual std::shared_ptr<AbstractUPnPService> serviceForUSN(const UniqueServiceName& usn) const = 0;
};
