#pragma once

#include "app/Discovery/Roku/DiscoveredRokuBox.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <optional>

class QSocketNotifier;
class QTimer;
namespace discovery {
class HttpClient;
}

/// One DIAL search: a broadcast M-SEARCH from an unbound socket, ten seconds of listening,
/// and the description of every answer fetched to tell a Roku box from other devices.
/// Every answer comes from a stranger: only an http or https LOCATION is fetched, bounded in
/// size and time.
class KelvraRokuSSDP : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 ssdpPort = 1900;
    static constexpr int windowMilliseconds = 10000;

    /// The listener must outlive the window.
    explicit KelvraRokuSSDP(RokuDiscoveryEventsDelegate* listener, QObject* parent = nullptr);
    ~KelvraRokuSSDP() override;

    bool open();
    void sendBroadcast();
    void close();
    bool isOpen() const { return m_socket >= 0; }
    int count() const { return m_count; }
    bool windowEnded() const { return m_windowEnded; }

    /// The search datagram, exactly as sent.
    static QByteArray searchDatagram();
    /// The LOCATION of an answer, from its lines after the EXT line; nothing when it names none.
    static std::optional<QString> dialURLFromAnswer(const QString& text);
    /// The device element's children of a description, as texts; nothing when unreadable.
    static std::optional<QHash<QString, QString>> deviceEntries(const QByteArray& description);
    /// A box when the description names Roku as device type or manufacturer.
    static bool isRoku(const QHash<QString, QString>& device);

    /// One received answer, as the read handler hands it on.
    void parseData(const QString& text, int node, const QString& ip);

Q_SIGNALS:
    void finished();

private:
    void readData();
    void timerEvent();

    RokuDiscoveryEventsDelegate* m_listener;
    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_timer = nullptr;
    int m_count = 0;
    bool m_windowEnded = false;
    discovery::HttpClient* m_client;
};
