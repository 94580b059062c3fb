#include "app/Discovery/Roku/RokuDiscovery.h"

#include <QCoreApplication>
#include <QVariant>

RokuDiscovery& RokuDiscovery::sharedManager() {
    static QPointer<RokuDiscovery> instance;
    if (!instance)
        instance = new RokuDiscovery(QCoreApplication::instance());
    return *instance;
}

void RokuDiscovery::startSSDPBroadcast(RokuDiscoveryEventsDelegate* listener) {
    auto* ssdp = new KelvraRokuSSDP(listener, this);
    // A search lives until its window has ended, current or not.
    connect(ssdp, &KelvraRokuSSDP::finished, ssdp, [this, ssdp] {
        if (m_ssdp != ssdp)
            ssdp->deleteLater();
    });
    if (m_ssdp && !m_ssdp->isOpen() && m_ssdp->property("windowEnded").toBool())
        m_ssdp->deleteLater();
    m_ssdp = ssdp;
    ssdp->open();
    ssdp->sendBroadcast();
}

void RokuDiscovery::stopSSDPBroadcast() {
    if (m_ssdp)
        m_ssdp->close();
}
