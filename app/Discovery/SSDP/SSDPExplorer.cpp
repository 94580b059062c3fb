#include "app/Discovery/SSDP/SSDPExplorer.h"

#include "app/Discovery/HttpClient.h"
#include "app/Discovery/TorvaneInterfaceUtils.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUdpSocket>

SSDPExplorer::SSDPExplorer(QObject* parent)
    : QObject(parent) {}

SSDPExplorer::~SSDPExplorer() {
    stop();
}

QByteArray SSDPExplorer::searchRequest(const SSDPType& type) {
    QByteArray request;
    request += "M-SEARCH * HTTP/1.1\r\n";
    request += "HOST: " + multicastGroup.toLatin1() + ':' + QByteArray::number(ssdpPort) + "\r\n";
    request += "MAN: \"ssdp:discover\"\r\n";
    request += "ST: " + type.rawValue().toUtf8() + "\r\n";
    request += "MX: " + QByteArray::number(mx) + "\r\n";
    if (const QByteArray agent = discovery::HttpClient::defaultUserAgent(); !agent.isEmpty())
        request += "USER-AGENT: " + agent + "\r\n";
    request += "\r\n";
    return request;
}

std::optional<discovery::Error> SSDPExplorer::start(const QList<SSDPType>& types,
                                                    const QString& interfaceName) {
    stop();
    auto* multicast = new QUdpSocket(this);
    auto* unicast = new QUdpSocket(this);
    m_multicastSocket = multicast;
    m_unicastSocket = unicast;
    for (QUdpSocket* socket : {multicast, unicast}) {
        connect(socket, &QUdpSocket::readyRead, this, [this, socket] { readPending(socket); });
        connect(socket, &QUdpSocket::errorOccurred, this, [this, socket] { socketFailed(socket); });
    }

    const auto interface = discovery::interfaceWithIPv4Address(interfaceName);
    if (!interface || !unicast->bind(interface->second, 0)) {
        stop();
        return makeError(QStringLiteral("Could not bind socket to port"));
    }
    unicast->setMulticastInterface(interface->first);
    if (!multicast->bind(QHostAddress(QHostAddress::AnyIPv4), ssdpPort,
                         QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        stop();
        return makeError(QStringLiteral("Could not bind socket to multicast port"));
    }
    if (!multicast->joinMulticastGroup(QHostAddress(multicastGroup))) {
        stop();
        return makeError(QStringLiteral("Could not join multicast group"));
    }

    m_types = types;
    for (const SSDPType& type : types) {
        if (!m_unicastSocket)
            break;
        const QByteArray request = searchRequest(type);
        m_sending = true;
        const qint64 written =
            m_unicastSocket->writeDatagram(request, QHostAddress(multicastGroup), ssdpPort);
        m_sending = false;
        if (written < 0) {
            const QString reason = m_unicastSocket->errorString();
            stop();
            notifyDelegate(
                makeError(reason.isEmpty() ? QStringLiteral("Did not send SSDP message.") : reason));
            break;
        }
    }
    return std::nullopt;
}

void SSDPExplorer::stop() {
    for (QPointer<QUdpSocket>* socket : {&m_multicastSocket, &m_unicastSocket}) {
        if (*socket) {
            (*socket)->disconnect(this);
            (*socket)->close();
            (*socket)->deleteLater();
        }
        *socket = nullptr;
    }
    m_types.clear();
}

void SSDPExplorer::readPending(QUdpSocket* socket) {
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram(65536);
        if (!datagram.isValid())
            break;
        handleDatagram(datagram.data());
        // A handler may have stopped the explorer.
        if (socket != m_multicastSocket && socket != m_unicastSocket)
            return;
    }
}

void SSDPExplorer::socketFailed(QUdpSocket* socket) {
    if (m_sending)
        return;
    const QString reason = socket->errorString();
    notifyDelegate(makeError(reason.isEmpty() ? QStringLiteral("Socket unexpectly closed.") : reason));
}

std::optional<SSDPExplorer::Message> SSDPExplorer::parseDatagram(const QByteArray& datagram) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(datagram);
    if (decoder.hasError())
        return std::nullopt;
    static const QRegularExpression lineBreak(
        QStringLiteral("\\r\\n|[\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
    QStringList lines = text.split(lineBreak);
    // A final line break ends the last line; it starts no empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return std::nullopt;
    static const QRegularExpression headerLine(QStringLiteral("^([a-z0-9-]+): *(.+)$"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::MultilineOption);
    QHash<QString, QString> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = headerLine.match(lines.at(i));
        if (match.hasMatch())
            headers.insert(match.captured(1).toLower(), match.captured(2));
    }
    const QString& startLine = lines.first();
    SSDPMessageKind kind = SSDPMessageKind::searchResponse;
    if (startLine != QLatin1String("HTTP/1.1 200 OK")) {
        if (!headers.contains(QStringLiteral("nts")) || startLine != QLatin1String("NOTIFY * HTTP/1.1"))
            return std::nullopt;
        const QString nts = headers.value(QStringLiteral("nts"));
        if (nts == QLatin1String("ssdp:alive")) {
            kind = SSDPMessageKind::alive;
        } else if (nts == QLatin1String("ssdp:update")) {
            kind = SSDPMessageKind::update;
        } else if (nts == QLatin1String("ssdp:byebye")) {
            kind = SSDPMessageKind::byebye;
            // A departure names no description; its HOST stands in for it.
            if (headers.contains(QStringLiteral("host")))
                headers.insert(QStringLiteral("location"), headers.value(QStringLiteral("host")));
            else
                headers.remove(QStringLiteral("location"));
        } else {
            return std::nullopt;
        }
    }
    return Message{kind, headers};
}

void SSDPExplorer::handleDatagram(const QByteArray& datagram) {
    if (const std::optional<Message> message = parseDatagram(datagram))
        handleMessage(message->kind, message->headers);
}

void SSDPExplorer::handleMessage(SSDPMessageKind kind, const QHash<QString, QString>& headers) {
    if (const std::optional<SSDPDiscovery> discovery = discoveryFromMessage({kind, headers}, m_types))
        notifyDelegate(*discovery, kind != SSDPMessageKind::byebye);
}

std::optional<SSDPDiscovery> SSDPExplorer::discoveryFromMessage(const Message& message,
                                                                const QList<SSDPType>& searched) {
    const QHash<QString, QString>& headers = message.headers;
    if (headers.isEmpty())
        return std::nullopt;
    const std::optional<UniqueServiceName> usn =
        UniqueServiceName::fromRawValue(headers.value(QStringLiteral("usn")));
    if (!headers.contains(QStringLiteral("usn")) || !usn)
        return std::nullopt;
    if (!headers.contains(QStringLiteral("location")))
        return std::nullopt;
    // Lenient, as a departure's HOST text ("239.255.255.250:1900") stands in for an address.
    QUrl location(headers.value(QStringLiteral("location")));
    if (!location.isValid())
        location = QUrl::fromUserInput(headers.value(QStringLiteral("location")));
    if (!location.isValid() || location.isEmpty())
        return std::nullopt;
    const QString typeText = headers.contains(QStringLiteral("st")) ? headers.value(QStringLiteral("st"))
                                                                    : headers.value(QStringLiteral("nt"));
    if (!headers.contains(QStringLiteral("st")) && !headers.contains(QStringLiteral("nt")))
        return std::nullopt;
    const std::optional<SSDPType> type = SSDPType::fromRawValue(typeText);
    if (!type)
        return std::nullopt;
    bool wanted = false;
    for (const SSDPType& candidate : searched)
        wanted = wanted || candidate == *type;
    if (!wanted)
        return std::nullopt;
    return SSDPDiscovery{*usn, location, *type};
}

void SSDPExplorer::notifyDelegate(const discovery::Error& failure) {
    QTimer::singleShot(0, this, [this, failure] {
        if (m_delegate)
            m_delegate->explorerDidFailWithError(*this, failure);
    });
}

void SSDPExplorer::notifyDelegate(const SSDPDiscovery& discovery, bool added) {
    QTimer::singleShot(0, this, [this, discovery, added] {
        if (!m_delegate)
            return;
        if (added)
            m_delegate->explorerDidDiscover(*this, discovery);
        else
            m_delegate->explorerDidRemove(*this, discovery);
    });
}
