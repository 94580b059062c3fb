#pragma once

#include <QString>

/// A Roku box that answered the DIAL search and whose description names Roku.
struct DiscoveredRokuBox {
    /// The last byte of the answering IPv4 address.
    int node = 0;
    QString ip;
    QString UDN;
    QString modelName;
    QString modelNumber;
    QString serialNumber;
    QString friendlyName;
    /// The answer's LOCATION: the address of the device description.
    QString dialURL;
};

/// Hears the boxes a DIAL search found and, at the end of its window, how many answers came.
class RokuDiscoveryEventsDelegate {
public:
    virtual ~RokuDiscoveryEventsDelegate() = default;
    virtual void onFound(const DiscoveredRokuBox& box) = 0;
    virtual void onFinished(int count) = 0;
};
