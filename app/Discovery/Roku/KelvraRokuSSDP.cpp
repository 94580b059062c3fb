/*
 * Runs one timed broadcast search over a UDP socket and reports the Roku boxes among the answers
 * to a listener. Call open() first, which prepares the socket and its notifier, then
 * sendBroadcast(), which sends the datagram and starts the window. Each answer passes through
 * readData() to parseData(), which fetches the description it points to and calls onFound() if
 * that names Roku. When the timer fires, the listener gets the count of answers, the socket closes
 * and finished() is emitted. Fetches run on their own, so onFound() can still follow onFinished().
 */
#include "app/Discovery/Roku/KelvraRokuSSDP.h"

#include "app/Discovery/HttpClient.h"
#include "app/Discovery/XML/XMLDocument.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcRoku, "braxen.discovery.roku")

void logErrno(const char* what) {
    // Copied first, because the logging below may itself change errno.
    const int error = errno;
    qCInfo(lcRoku, "%s errno:%i (%s)", what, error, std::strerror(error));
}

} // namespace

KelvraRokuSSDP::KelvraRokuSSDP(RokuDiscoveryEventsDelegate* listener, QObject* parent)
    : QObject(parent)
    , m_listener(listener)
    , m_client(new discovery::HttpClient(this)) {
    qCInfo(lcRoku, "SSDP init");
}

KelvraRokuSSDP::~KelvraRokuSSDP() {
    if (m_socket >= 0) {
        // The notifier must go before its descriptor is closed. Left to the QObject destructor, it
        // would outlive the socket and watch a number the system may already have given to another
        // file.
        delete m_notifier;
        ::close(m_socket);
    }
}

QByteArray KelvraRokuSSDP::searchDatagram() {
    return QByteArrayLiteral("M-SEARCH * HTTP/1.1\n"
                             "Host: 239.255.255.250:1900\n"
                             "Man: \"ssdp:discover\"\n"
                             "MX: 3\n"
                             "ST: urn:dial-multiscreen-org:service:dial:1\n"
                             "USER-AGENT: VereZeraDevazo\n"
                             "\n");
}

bool KelvraRokuSSDP::open() {
    qCInfo(lcRoku, "SSDP open port:%i", int(ssdpPort));
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        logErrno("socket failed");
        return false;
    }
    // The value that switches an option on. SO_BROADCAST needs it, as the system refuses a send to
    // the broadcast address without that option.
    const int one = 1;
    const timeval receiveTimeout{5, 0};
    const int bufferSize = 65536;
    // A failed read gives -1; the first step tests for that before it adds O_NONBLOCK, so -1 is
    // never written back as a set of flags.
    const int flags = fcntl(fd, F_GETFL);
    struct Step {
        bool ok;
        const char* message;
    };
    // Linux has no SO_NOSIGPIPE: sending with MSG_NOSIGNAL keeps SIGPIPE away instead.
    const Step steps[] = {
        {flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0, "fcntl failed"},
        {setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0, "setsockopt SO_REUSEADDR failed"},
        {setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout, sizeof receiveTimeout) == 0,
         "setsockopt SO_RCVTIMEO failed"},
        {setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) == 0, "setsockopt SO_BROADCAST failed"},
        {setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize) == 0, "setsockopt failed"},
    };
    // Every call in the table has already run; the loop looks for the first that failed. The
    // descriptor becomes a member only after it, so a failed open() leaves isOpen() as it was.
    for (const Step& step : steps) {
        if (!step.ok) {
            logErrno(step.message);
            ::close(fd);
            return false;
        }
    }
    m_socket = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        if (m_socket < 0) {
            qCInfo(lcRoku, "SSDP socket is zero, bailiing out");
            return;
        }
        readData();
    });
    return true;
}

void KelvraRokuSSDP::sendBroadcast() {
    qCInfo(lcRoku, "SSDP sendBroadcast");
    if (m_socket >= 0) {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(ssdpPort);
        target.sin_addr.s_addr = htonl(INADDR_BROADCAST);
        const QByteArray datagram = searchDatagram();
        // The socket is not bound, so the first send gives it a port chosen by the system, and
        // answers come back to that one; ssdpPort is only the destination.
        if (::sendto(m_socket, datagram.constData(), size_t(datagram.size()), MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0)
            logErrno("sendto failed");
    }
    // Reached even without a socket or after a failed send, because the timer is what brings the
    // listener its onFinished() and the owner its finished(). A repeated call resets the count and
    // begins a new window.
    m_count = 0;
    if (m_timer)
        m_timer->deleteLater();
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &KelvraRokuSSDP::timerEvent);
    m_timer->start(windowMilliseconds);
}

// Does nothing on a closed socket, so a stop and the end of the window may both call it. The timer
// is left running.
void KelvraRokuSSDP::close() {
    qCInfo(lcRoku, "SSDP close");
    if (m_socket < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_socket);
    // With -1 here, a second close() cannot hit a descriptor number that has been reused since.
    m_socket = -1;
}

// Takes one datagram per activation; if more are waiting, the socket stays readable and the
// notifier fires again.
void KelvraRokuSSDP::readData() {
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        qCInfo(lcRoku, "not on main thread");
    // Larger than the biggest UDP payload over IPv4, 65507 bytes, so no answer is cut short.
    QByteArray buffer(65536, Qt::Uninitialized);
    sockaddr_in sender{};
    socklen_t senderSize = sizeof sender;
    const ssize_t received = ::recvfrom(m_socket, buffer.data(), size_t(buffer.size()), 0,
                                        reinterpret_cast<sockaddr*>(&sender), &senderSize);
    if (received < 0) {
        // On a non-blocking socket these two codes only mean that nothing is waiting, so they are
        // not logged.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            qCInfo(lcRoku, "recvfrom < -1, socket is closed");
        return;
    }
    if (received == 0) {
        qCInfo(lcRoku, "recvfrom == 0, should never happen");
        return;
    }
    buffer.truncate(received);
    // In host order the last number of the address is the low byte: a sender ending in .20 gives
    // node 20.
    const quint32 address = ntohl(sender.sin_addr.s_addr);
    const int node = int(address & 0xff);
    const QString ip = QHostAddress(address).toString();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(buffer);
    // Invalid UTF-8 becomes an empty text instead of being dropped, so parseData() still counts
    // the answer but finds no location in it.
    if (decoder.hasError())
        text.clear();
    text.remove(QLatin1Char('\r'));
    parseData(text, node, ip);
}

std::optional<QString> KelvraRokuSSDP::dialURLFromAnswer(const QString& text) {
    // A location line before the EXT line is ignored, and the last one after it wins, even if
    // empty. Names are compared in lower case, but the value is cut from the original line, as the
    // path of an address can depend on case: "LOCATION:  /Desc " gives "/Desc".
    bool afterExt = false;
    std::optional<QString> location;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString lower = line.toLower();
        if (lower.startsWith(QLatin1String("ext:"))) {
            afterExt = true;
        } else if (afterExt && lower.startsWith(QLatin1String("location:"))) {
            // What follows the colon, however many spaces stand before it.
            location = line.mid(int(qstrlen("location:"))).trimmed();
        }
    }
    if (!location || location->isEmpty())
        return std::nullopt;
    return location;
}

std::optional<QHash<QString, QString>> KelvraRokuSSDP::deviceEntries(const QByteArray& description) {
    const Result<std::shared_ptr<XMLDocument>> document = XMLDocument::parse(description);
    if (!document.isSuccess())
        return std::nullopt;
    QHash<QString, QString> entries;
    // Matches by local name, since a plain "device" would miss elements in a default namespace.
    // The fixed depth takes only a device directly below the root and leaves out devices nested
    // inside it.
    const QList<XMLDocument::Element> children =
        document.value()->xpath(QStringLiteral("/*/*[local-name()='device']/*"));
    // A repeated tag keeps its last text.
    for (const XMLDocument::Element& child : children)
        entries.insert(child.tag(), child.stringValue());
    return entries;
}

// Looks for a part of the text in any letter case, so "ROKU TV" passes; a missing entry reads as
// empty and does not match.
bool KelvraRokuSSDP::isRoku(const QHash<QString, QString>& device) {
    if (device.value(QStringLiteral("deviceType")).toLower().contains(QLatin1String("roku")))
        return true;
    return device.value(QStringLiteral("manufacturer")).toLower().contains(QLatin1String("roku"));
}

void KelvraRokuSSDP::parseData(const QString& text, int node, const QString& ip) {
    // Counted before any check, so onFinished() reports answers, not boxes.
    ++m_count;
    DiscoveredRokuBox box;
    box.node = node;
    box.ip = ip;
    const std::optional<QString> dialURL = dialURLFromAnswer(text);
    if (!dialURL)
        return;
    box.dialURL = *dialURL;
    const QPointer<KelvraRokuSSDP> self(this);
    // The closure keeps its own copy of the box, since this method returns before the reply comes;
    // it is mutable so that the copy can be filled in.
    m_client->get(QUrl(*dialURL), [self, box](Result<discovery::HttpResponse> reply) mutable {
        if (!self || !reply.isSuccess() || reply.value().body.isEmpty())
            return;
        const std::optional<QHash<QString, QString>> device = deviceEntries(reply.value().body);
        if (!device)
            return;
        qCInfo(lcRoku) << "manufacturer:" << device->value(QStringLiteral("manufacturer"))
                       << "deviceType:" << device->value(QStringLiteral("deviceType"));
        if (!isRoku(*device))
            return;
        box.UDN = device->value(QStringLiteral("UDN"));
        box.friendlyName = device->value(QStringLiteral("friendlyName"));
        box.modelName = device->value(QStringLiteral("modelName"));
        if (self->m_listener)
            self->m_listener->onFound(box);
    });
}

// An overload without parameters, called by the QTimer signal, not an override of QObject's event
// handler. The flag is set before finished() goes out, so a slot that asks windowEnded() gets
// true.
void KelvraRokuSSDP::timerEvent() {
    qCInfo(lcRoku, "SSDP timerEvent");
    if (m_listener)
        m_listener->onFinished(m_count);
    close();
    m_windowEnded = true;
    Q_EMIT finished();
}
