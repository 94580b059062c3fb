#pragma once

#include "app/Discovery/DiscoveryError.h"
#include "app/Discovery/SSDP/SSDPType.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUdpSocket>
#include <optional>
class SSDPExplorer;

/// Hears what the explorer found, lost or failed at; called on the explorer's thread.
class SSDPExplorerDelegate {
public:
    virtual ~SSDPExplorerDelegate() = default;
    virtual void explorerDidDiscover(SSDPExplorer& explorer, const SSDPDiscovery& discovery) = 0;
    virtual void explorerDidRemove(SSDPExplorer& explorer, const SSDPDiscovery& discovery) = 0;
    virtual void explorerDidFailWithError(SSDPExplorer& explorer, const discovery::Error& error) = 0;
};

enum class SSDPMessageKind { searchResponse, alive, update, byebye };

/// The network end of UPnP discovery: sends one M-SEARCH per searched type to the SSDP group,
/// listens for answers and announcements, and reports the services whose type was searched.
/// Every datagram comes from a stranger and is parsed without trust.
class SSDPExplorer : public QObject {
    Q_OBJECT
public:
    static inline const QString multicastGroup = QStringLiteral("239.255.255.250");
    static constexpr quint16 ssdpPort = 1900;
    static constexpr int mx = 3;

    explicit SSDPExplorer(QObject* parent = nullptr);
    ~SSDPExplorer() override;

    void setDelegate(SSDPExplorerDelegate* delegate) { m_delegate = delegate; }
    SSDPExplorerDelegate* delegate() const { return m_delegate; }

    /// Opens both sockets and sends the searches; nothing on success.
    std::optional<discovery::Error> start(const QList<SSDPType>& types, const QString& interfaceName);
    void stop();
    bool hasSockets() const { return m_multicastSocket || m_unicastSocket; }
    const QList<SSDPType>& types() const { return m_types; }

    /// Parses one received datagram and reports what it names.
    void handleDatagram(const QByteArray& datagram);
    void handleMessage(SSDPMessageKind kind, const QHash<QString, QString>& headers);

    struct Message {
        SSDPMessageKind kind;
        /// Lower-case names; a later header replaces an earlier one.
        QHash<QString, QString> headers;
    };
    /// The kind and headers of a datagram; nothing for one that is no SSDP answer or notice.
    static std::optional<Message> parseDatagram(const QByteArray& datagram);
    /// The service a message names, when its type is one of the searched types.
    static std::optional<SSDPDiscovery> discoveryFromMessage(const Message& message,
                                                             const QList<SSDPType>& searched);

    /// The M-SEARCH datagram for one type.
    static QByteArray searchRequest(const SSDPType& type);

private:
    void notifyDelegate(const discovery::Error& failure);
    void notifyDelegate(const SSDPDiscovery& discovery, bool added);
    void readPending(QUdpSocket* socket);
    void socketFailed(QUdpSocket* socket);

    SSDPExplorerDelegate* m_delegate = nullptr;
    QPointer<QUdpSocket> m_multicastSocket;
    QPointer<QUdpSocket> m_unicastSocket;
    QList<SSDPType> m_types;
    bool m_sending = false;
};
