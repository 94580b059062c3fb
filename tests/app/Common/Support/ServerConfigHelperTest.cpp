/*
 * Runs the configuration helper against a real HTTP exchange on the loopback interface, or hands
 * it response bodies directly, and checks what it then reports, announces and stores. ConfigServer
 * writes its own address into the user defaults, so it has to be built before fetchServerConfig is
 * called, and the listener has to exist before anything can be announced. Server and helper are
 * both driven by the event loop, which runs only inside the QTest waits. The tests share the
 * process-wide user defaults and application version, and the expected default values presume that
 * no earlier entry is left there.
 */
#include "app/Common/Support/ServerConfigHelper.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

/// A loopback HTTP server that answers every request in one way of the test's choosing.
class ConfigServer : public QObject {
public:
    // Answer sends one complete response and closes, Stall reads the request and stays silent, and
    // Flood keeps sending a body that has no end.
    enum class Mode { Answer, Stall, Flood };

    // Listening without a port lets the system pick a free one, so the address can be put into the
    // user defaults only after listen has run.
    explicit ConfigServer(Mode mode, QByteArray body = {})
        : m_mode(mode)
        , m_body(std::move(body)) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied until it yields null.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onRequest(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this] {
                    // The timer is not valid if the peer leaves before sending a request; the time
                    // is then recorded as 0, which still differs from the -1 that means nothing
                    // has closed yet.
                    closedAfterMs = sinceRequest.isValid() ? sinceRequest.elapsed() : 0;
                    ++closed;
                });
            }
        });
        QNDefaults::set(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()),
                        braxen::Addresses::configurationHost);
    }

    int connections = 0;
    int closed = 0;
    qint64 closedAfterMs = -1;
    // Counts the filler handed to the socket in Flood mode, not the header and not what the peer
    // has really read.
    qint64 bytesSent = 0;
    QByteArray requestLine;
    QElapsedTimer sinceRequest;

private:
    void onRequest(QTcpSocket* socket) {
        const QByteArray request = socket->readAll();
        // Only the first request is remembered; later ones still restart the timer below.
        if (requestLine.isEmpty())
            requestLine = request.left(request.indexOf("\r\n"));
        sinceRequest.start();
        if (m_mode == Mode::Stall)
            return;
        if (m_mode == Mode::Answer) {
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
            // The socket closes only after the pending response has been written, so the body is
            // not cut short.
            socket->disconnectFromHost();
            return;
        }
        // A valid document far larger than any configuration, sent without a length.
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{\"version\":\"");
        // The timer belongs to the socket, so the pumping ends when the socket is destroyed.
        auto* pump = new QTimer(socket);
        connect(pump, &QTimer::timeout, socket, [this, socket] {
            // New filler is queued only while less than 256 KiB waits, so the queue stays below
            // 320 KiB and bytesSent follows the pace at which the peer takes data. Without this
            // check the count would grow with time alone and say nothing about when the helper
            // stopped reading.
            if (socket->bytesToWrite() < 256 * 1024) {
                socket->write(QByteArray(64 * 1024, 'x'));
                bytesSent += 64 * 1024;
            }
        });
        pump->start(1);
    }

    Mode m_mode;
    QByteArray m_body;
    QTcpServer m_server;
};

/// Counts "ServerConfigLoaded" and where it was heard.
struct LoadedListener {
    // The callback keeps a pointer to the listener; since a QObject cannot be copied, this member
    // also keeps the listener from being copied away from that address.
    QObject context;
    int heard = 0;
    bool onMainThread = false;
    LoadedListener() {
        platform::NotificationCenter::defaultCenter().addObserver(
            kServerConfigLoaded, nullptr, &context, [this](const platform::Notification& n) {
                ++heard;
                onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                EXPECT_EQ(n.object, nullptr);
            });
    }
};

} // namespace

TEST(ServerConfigHelper, FetchesTheDocumentOverHttpAndAnnouncesIt) {
    // The document sets one known field and one unknown key. The field arrives as 7, the unknown
    // key does no harm, and the fields left out keep their defaults, such as 20 for interval.
    ConfigServer server(ConfigServer::Mode::Answer, R"({"rating_interval": 7, "unknown": [1, 2]})");
    LoadedListener listener;
    ServerConfigHelper helper;
    helper.fetchServerConfig();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.heard == 1; }, 10000));
    EXPECT_EQ(server.requestLine, QByteArray("GET /zip/native_config.json HTTP/1.1"));
    const QNServerData info = helper.serverInfo();
    EXPECT_EQ(info.rating_interval, 7);
    EXPECT_EQ(info.interval, 20);
    EXPECT_EQ(info.version, QStringLiteral("1.0"));
    EXPECT_TRUE(info.enable_secure_extract);
}

TEST(ServerConfigHelper, WithoutAnAddressNothingIsFetched) {
    LoadedListener listener;
    ServerConfigHelper helper;
    helper.fetchServerConfig();
    // Gives a late announcement time to arrive; a check straight after the call could pass too
    // early.
    QTest::qWait(100);
    EXPECT_EQ(helper.findChild<QNetworkAccessManager*>(), nullptr) << "no network use at all";
    EXPECT_EQ(listener.heard, 0);
}

TEST(ServerConfigHelper, OversizedBodyIsCutOffAndIgnored) {
    ConfigServer server(ConfigServer::Mode::Flood);
    LoadedListener listener;
    ServerConfigHelper helper;
    helper.fetchServerConfig();
    // The server never ends a Flood response itself, so a closed connection means that the helper
    // hung up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.closed == 1; }, 20000));
    // The count includes data still lying in the buffers of both ends, so the bound is a generous
    // multiple of the limit, not the limit itself.
    EXPECT_LT(server.bytesSent, 16 * ServerConfigHelper::maximumBodySize);
    QTest::qWait(50);
    EXPECT_EQ(listener.heard, 0);
    EXPECT_EQ(helper.serverInfo().version, QStringLiteral("1.0"));
}

TEST(ServerConfigHelper, ServerThatNeverAnswersIsGivenUpAfterFifteenSeconds) {
    ConfigServer server(ConfigServer::Mode::Stall);
    LoadedListener listener;
    ServerConfigHelper helper;
    helper.fetchServerConfig();
    // The wait must be longer than the helper's timeout plus the 5000 ms allowed below, or it
    // would end before the upper bound could be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.closed == 1; }, 30000));
    // The server starts its clock when the request arrives, a little after the helper may have
    // started its own, so a slightly shorter time is accepted.
    EXPECT_GE(server.closedAfterMs, ServerConfigHelper::timeoutMilliseconds - 1000);
    EXPECT_LT(server.closedAfterMs, ServerConfigHelper::timeoutMilliseconds + 5000);
    QTest::qWait(50);
    EXPECT_EQ(listener.heard, 0);
}

TEST(ServerConfigHelper, BodiesThatAreNoObjectChangeAndAnnounceNothing) {
    LoadedListener listener;
    ServerConfigHelper helper;
    // Each body fails in its own way: an array, a bare string, nothing, HTML, and an object
    // without its closing brace. The last one names rating_interval, so a parser that kept partial
    // results would show up as 7 in the final check instead of 3.
    for (const QByteArray& body : {QByteArray("[1, 2]"), QByteArray("\"text\""), QByteArray(),
                                   QByteArray("<html>502</html>"), QByteArray("{\"rating_interval\": 7")}) {
        helper.handleServerConfigResponse(body);
        EXPECT_EQ(listener.heard, 0) << body.toStdString();
    }
    // No body at all is a separate case from the empty body in the loop.
    helper.handleServerConfigResponse(std::nullopt);
    EXPECT_EQ(listener.heard, 0);
    EXPECT_EQ(helper.serverInfo().rating_interval, 3);
}

TEST(ServerConfigHelper, ValuesOfTheWrongKindLeaveTheirFieldAlone) {
    LoadedListener listener;
    ServerConfigHelper helper;
    // Each value tests one conversion rule. The text "7", the fraction 7.5 and the flag true are
    // no integers, while 12.0 is whole and is taken as 12. For flags, 1 counts as true and the
    // text "NO" is ignored. A list with a single entry that is no string is refused as a whole, so
    // its valid address is not taken either.
    helper.handleServerConfigResponse(R"({
        "rating_interval": "7", "web_ad_interval": 7.5, "interval": true,
        "enable_secure_extract": 2, "enable_zip_force_recommand_vault": "NO",
        "enable_iphone_zip_ad": 1, "disable_autologin_reminder": false,
        "web_ad_list": ["https://a.example", 3], "bundle_url": 5, "version": "2.1",
        "start_push_ad_threshold": 12.0
    })");
    EXPECT_EQ(listener.heard, 1);
    const QNServerData info = helper.serverInfo();
    EXPECT_EQ(info.rating_interval, 3);
    EXPECT_EQ(info.web_ad_interval, 5);
    EXPECT_EQ(info.interval, 20);
    EXPECT_TRUE(info.enable_secure_extract);
    EXPECT_TRUE(info.enable_zip_force_recommand_vault);
    EXPECT_TRUE(info.enable_iphone_zip_ad);
    EXPECT_FALSE(info.disable_autologin_reminder);
    EXPECT_EQ(info.web_ad_list, QNServerData::defaults().web_ad_list);
    EXPECT_EQ(info.bundle_url, QNServerData::defaults().bundle_url);
    EXPECT_EQ(info.version, QStringLiteral("2.1"));
    EXPECT_EQ(info.start_push_ad_threshold, 12);

    // A second document is applied on top of the first: version is not named here and stays 2.1
    // instead of going back to its default.
    helper.handleServerConfigResponse(R"({"web_ad_list": ["https://a.example", "https://b.example"]})");
    EXPECT_EQ(listener.heard, 2) << "announced even when it changes little";
    EXPECT_EQ(helper.serverInfo().web_ad_list, (QStringList{"https://a.example", "https://b.example"}));
    EXPECT_EQ(helper.serverInfo().version, QStringLiteral("2.1"));
}

TEST(ServerConfigHelper, CopyStoresFourteenEntriesAndOnlyRegistersTheUsersChoices) {
    auto& defaults = platform::UserDefaults::standard();
    QNDefaults::set(true, QStringLiteral("alreadyInstalliPhone"));
    // The default document version is 1.0, so application version 1.0.1 counts as newer and makes
    // isInReviewMode true below.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.1"));
    QNServerData data = QNServerData::defaults();
    data.rating_interval = 7;
    data.enable_iphone_zip_ad = true;
    data.web_ad_list = {QStringLiteral("https://a.example")};
    ServerConfigHelper::storeInUserDefaults(data);

    // The fallback given to each of these reads differs from the expected value, so an entry that
    // was never stored fails the check instead of passing by accident.
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("rating_interval"), 0), 7);
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("web_ad_interval"), 0), 5);
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("startPushAdThreshold"), 0), 10);
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("flagAfterFreePromote"), -1), 0);
    EXPECT_FALSE(QNDefaults::boolean(QStringLiteral("enablePellexPromote"), true));
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("disableAutologinReminder"), false));
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("isInReviewMode"), false));
    EXPECT_EQ(QNDefaults::object(QStringLiteral("web_ad_list")).toStringList(), data.web_ad_list);
    EXPECT_TRUE(QNDefaults::object(QStringLiteral("bundleUrl")).isValid());
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("enableSecureExtract"), false));
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("enableZipForceRecommandPlayer"), false));
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("enableZipForceRecommandVault"), false));
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("enablePasteMonitor"), false));
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("alreadyInstalliPhone"), false))
        << "the user's value wins";

    // Registered values answer for this run but are never written.
    const platform::UserDefaults reread(defaults.path());
    EXPECT_FALSE(reread.object(QStringLiteral("enableSecureExtract")).isValid());
    EXPECT_EQ(reread.object(QStringLiteral("rating_interval")).toLongLong(), 7);
}

TEST(ServerConfigHelper, ReviewModeComparesVersionsByTheirNumbers) {
    struct Case {
        const char* document;
        const char* application;
        bool inReview;
    };
    const Case cases[] = {
        {"1.0", "1.0", false},  {"1.0", "1.0.1", true}, {"1.0", "2.0", true},
        {"1.10", "1.9", false}, {"1.0", "", false},     {"1.9", "1.10", true},
    };
    for (const Case& c : cases) {
        QCoreApplication::setApplicationVersion(QLatin1String(c.application));
        QNServerData data = QNServerData::defaults();
        data.version = QLatin1String(c.document);
        ServerConfigHelper::storeInUserDefaults(data);
        // The fallback is the opposite of the expected answer, so a missing entry cannot pass.
        EXPECT_EQ(QNDefaults::boolean(QStringLiteral("isInReviewMode"), !c.inReview), c.inReview)
            << c.document << " against " << c.application;
    }
}

TEST(Addresses, ShipWithNoHostsAndTheUserDefaultsOverrideEachEntry) {
    using namespace braxen::Addresses;
    // These checks have to come before the overrides below, which replace the shipped values.
    for (const QString& entry :
         {configurationHost, promotionHost, appStorePage, appReviewPage, moreToolsPage})
        EXPECT_TRUE(value(entry).isEmpty()) << entry.toStdString();
    EXPECT_EQ(value(mediaPlayerAppId), QStringLiteral("com.qn.Zentrelo")) << "the bundled resource is read";
    EXPECT_TRUE(baseUrl(configurationHost).isEmpty());

    QNDefaults::set(QStringLiteral("config.example.org/"), configurationHost);
    EXPECT_EQ(baseUrl(configurationHost), QStringLiteral("https://config.example.org"));
    QNDefaults::set(QStringLiteral("http://127.0.0.1:8080"), configurationHost);
    EXPECT_EQ(baseUrl(configurationHost), QStringLiteral("http://127.0.0.1:8080"));
    QNDefaults::set(QStringLiteral("com.example.Player"), mediaPlayerAppId);
    EXPECT_EQ(value(mediaPlayerAppId), QStringLiteral("com.example.Player"));
}
