/*
 * Keeps one current DIAL search behind a shared manager and deletes searches once their window has
 * ended.
 */
#include "app/Discovery/Roku/RokuDiscovery.h"

#include <QCoreApplication>

RokuDiscovery& RokuDiscovery::sharedManager() {
    static QPointer<RokuDiscovery> instance;
    if (!instance)
        instance = new RokuDiscovery(QCoreApplication::instance());
    return *instance;
}

void RokuDiscovery::startSSDPBroadcast(RokuDiscoveryEventsDelegate* listener) {
    auto* ssdp = new KelvraRokuSSDP(listener, this);
    // A replaced search lives on until its own window has ended.
    connect(ssdp, &KelvraRokuSSDP::finished, ssdp, [this, ssdp] {
        if (m_ssdp != ssdp)
            ssdp->deleteLater();
    });
    // An ended search emits finished() no more, so it is deleted here; one still running is
    // deleted by the handler above, as m_ssdp then points elsewhere.
    if (m_ssdp && m_ssdp->windowEnded())
        m_ssdp->deleteLater();
    m_ssdp = ssdp;
    ssdp->open();
    ssdp->sendBroadcast();
}

void RokuDiscovery::stopSSDPBroadcast() {
    if (m_ssdp)
        m_ssdp->close();
}
