#pragma once

#include "app/Discovery/DiscoveryError.h"
#include "app/Discovery/SSDP/SSDPExplorer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class SSDPDiscoveryAdapter;

/// Hears the complete list of known services after every change, and the adapter's errors.
class SSDPDiscoveryAdapterDelegate {
public:
    virtual ~SSDPDiscoveryAdapterDelegate() = default;
    virtual void adapterDidUpdateDiscoveries(SSDPDiscoveryAdapter& adapter,
                                             const QList<SSDPDiscovery>& discoveries) = 0;
    virtual void adapterDidFailWithError(SSDPDiscoveryAdapter& adapter, const discovery::Error& error) = 0;
};

/// What the UPnP stack knows of its discovery adapter: the search configuration, the
/// delegate and the running flag, with start, stop and restart.
class SSDPDiscoveryAdapter {
public:
    virtual ~SSDPDiscoveryAdapter() = default;
    virtual QSet<QString> rawSSDPTypes() const = 0;
    virtual void setRawSSDPTypes(const QSet<QString>& types) = 0;
    virtual QString nic() const = 0;
    virtual void setNic(const QString& nic) = 0;
    virtual SSDPDiscoveryAdapterDelegate* delegate() const = 0;
    virtual void setDelegate(SSDPDiscoveryAdapterDelegate* delegate) = 0;
    virtual bool running() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void restart() = 0;
};

/// The configuration, delegate and running flag every adapter shares.
class AbstractSSDPDiscoveryAdapter : public QObject, public SSDPDiscoveryAdapter {
    Q_OBJECT
public:
    explicit AbstractSSDPDiscoveryAdapter(QObject* parent = nullptr)
        : QObject(parent) {}

    QSet<QString> rawSSDPTypes() const override { return m_rawSSDPTypes; }
    void setRawSSDPTypes(const QSet<QString>& types) override { m_rawSSDPTypes = types; }
    QString nic() const override { return m_nic; }
    void setNic(const QString& nic) override { m_nic = nic; }
    SSDPDiscoveryAdapterDelegate* delegate() const override { return m_delegate; }
    void setDelegate(SSDPDiscoveryAdapterDelegate* delegate) override { m_delegate = delegate; }
    bool running() const override { return m_running; }
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    void restart() override;

protected:
    void setRunning(bool running) { m_running = running; }

private:
    QString m_nic = QStringLiteral("en0");
    QSet<QString> m_rawSSDPTypes;
    SSDPDiscoveryAdapterDelegate* m_delegate = nullptr;
    bool m_running = false;
};

/// The working adapter: drives one SSDP explorer and keeps the table of known services, one
/// entry per unique service name. Table changes and delegate calls are queued on the
/// adapter's thread in the order they happened.
class SSDPExplorerDiscoveryAdapter : public AbstractSSDPDiscoveryAdapter, public SSDPExplorerDelegate {
    Q_OBJECT
public:
    explicit SSDPExplorerDiscoveryAdapter(QObject* parent = nullptr);

    void start() override;
    void stop() override;

    SSDPExplorer& explorer() { return *m_ssdpExplorer; }
    /// The types the last start handed to the explorer.
    static QList<SSDPType> parseTypes(const QSet<QString>& texts);

    void explorerDidDiscover(SSDPExplorer& explorer, const SSDPDiscovery& discovery) override;
    void explorerDidRemove(SSDPExplorer& explorer, const SSDPDiscovery& discovery) override;
    void explorerDidFailWithError(SSDPExplorer& explorer, const discovery::Error& error) override;

private:
    void notifyDelegate(const discovery::Error& failure);
    void notifyDelegate(const QList<SSDPDiscovery>& discoveries);
    template <typename Work>
    void enqueue(Work work);

    SSDPExplorer* m_ssdpExplorer;
    QHash<UniqueServiceName, SSDPDiscovery> m_ssdpDiscoveries;
};
