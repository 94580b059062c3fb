#include "app/Discovery/SSDP/SSDPDiscoveryAdapter.h"

#include <QTimer>

void AbstractSSDPDiscoveryAdapter::restart() {
    if (running())
        stop();
    start();
}

SSDPExplorerDiscoveryAdapter::SSDPExplorerDiscoveryAdapter(QObject* parent)
    : AbstractSSDPDiscoveryAdapter(parent)
    , m_ssdpExplorer(new SSDPExplorer(this)) {
    m_ssdpExplorer->setDelegate(this);
}

template <typename Work>
void SSDPExplorerDiscoveryAdapter::enqueue(Work work) {
    QTimer::singleShot(0, this, std::move(work));
}

QList<SSDPType> SSDPExplorerDiscoveryAdapter::parseTypes(const QSet<QString>& texts) {
    QList<SSDPType> types;
    for (const QString& text : texts) {
        if (const std::optional<SSDPType> type = SSDPType::fromRawValue(text))
            types.append(*type);
    }
    return types;
}

void SSDPExplorerDiscoveryAdapter::start() {
    setRunning(true);
    if (const std::optional<discovery::Error> error =
            m_ssdpExplorer->start(parseTypes(rawSSDPTypes()), nic())) {
        setRunning(false);
        notifyDelegate(*error);
    }
}

void SSDPExplorerDiscoveryAdapter::stop() {
    m_ssdpExplorer->stop();
    enqueue([this] {
        m_ssdpDiscoveries.clear();
        notifyDelegate(QList<SSDPDiscovery>());
    });
    setRunning(false);
}

void SSDPExplorerDiscoveryAdapter::explorerDidDiscover(SSDPExplorer&, const SSDPDiscovery& discovery) {
    enqueue([this, discovery] {
        m_ssdpDiscoveries.insert(discovery.usn, discovery);
        notifyDelegate(m_ssdpDiscoveries.values());
    });
}

void SSDPExplorerDiscoveryAdapter::explorerDidRemove(SSDPExplorer&, const SSDPDiscovery& discovery) {
    enqueue([this, discovery] {
        if (m_ssdpDiscoveries.remove(discovery.usn) > 0)
            notifyDelegate(m_ssdpDiscoveries.values());
    });
}

void SSDPExplorerDiscoveryAdapter::explorerDidFailWithError(SSDPExplorer&, const discovery::Error& error) {
    setRunning(false);
    notifyDelegate(error);
}

void SSDPExplorerDiscoveryAdapter::notifyDelegate(const discovery::Error& failure) {
    enqueue([this, failure] {
        if (SSDPDiscoveryAdapterDelegate* target = delegate())
            target->adapterDidFailWithError(*this, failure);
    });
}

void SSDPExplorerDiscoveryAdapter::notifyDelegate(const QList<SSDPDiscovery>& discoveries) {
    enqueue([this, discoveries] {
        if (SSDPDiscoveryAdapterDelegate* target = delegate())
            target->adapterDidUpdateDiscoveries(*this, discoveries);
    });
}
