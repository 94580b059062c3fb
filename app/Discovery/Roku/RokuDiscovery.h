#pragma once

#include "app/Discovery/Roku/KelvraRokuSSDP.h"

#include <QObject>
#include <QPointer>

/// Starts and stops the DIAL search for Roku boxes; one search at a time is current.
class RokuDiscovery : public QObject {
    Q_OBJECT
public:
    /// Made on first use; lives as long as the application object.
    static RokuDiscovery& sharedManager();
    explicit RokuDiscovery(QObject* parent = nullptr)
        : QObject(parent) {}

    /// A new search replaces the current one, which still ends with its own window.
    void startSSDPBroadcast(RokuDiscoveryEventsDelegate* listener);
    /// Closes the socket; the window still ends with the listener's onFinished().
    void stopSSDPBroadcast();
    KelvraRokuSSDP* ssdp() const { return m_ssdp; }

private:
    QPointer<KelvraRokuSSDP> m_ssdp;
};
