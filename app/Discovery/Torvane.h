#pragma once

#include "app/Discovery/UPnP/UPnPRegistry.h"

#include <QObject>
#include <QSet>
#include <memory>

/// The front door of the UPnP stack: one discovery adapter and the registry that listens to
/// it, with the module's object classes registered. Making it sends nothing; what the stack
/// finds reaches the rest only through the registry's signals.
class Torvane : public QObject {
    Q_OBJECT
public:
    /// Made on first use; lives as long as the application object.
    static Torvane& shared();

    explicit Torvane(QObject* parent = nullptr);
    ~Torvane() override;

    QString nic() const { return m_ssdpDiscoveryAdapter->nic(); }
    void setNic(const QString& nic) { m_ssdpDiscoveryAdapter->setNic(nic); }
    QSet<QString> ssdpTypes() const { return m_ssdpDiscoveryAdapter->rawSSDPTypes(); }
    void setSsdpTypes(const QSet<QString>& types) { m_ssdpDiscoveryAdapter->setRawSSDPTypes(types); }
    bool isSSDPSearchRunning() const { return m_ssdpDiscoveryAdapter->running(); }
    void startSSDPSearch() { m_ssdpDiscoveryAdapter->start(); }
    void stopSSDPSearch() { m_ssdpDiscoveryAdapter->stop(); }
    void restartSSDPSearch() { m_ssdpDiscoveryAdapter->restart(); }

    UPnPRegistry& upnpRegistry() { return *m_upnpRegistry; }

private:
    std::shared_ptr<UPnPRegistry> m_upnpRegistry;
    SSDPDiscoveryAdapter* m_ssdpDiscoveryAdapter;
};
