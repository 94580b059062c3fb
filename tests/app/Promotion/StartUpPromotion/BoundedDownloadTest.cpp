/*
 * Runs downloads with a size and a time limit against a local HTTP server and looks at what is
 * reported. A good reply gives the body; an error, a body too large, a slow server or a scheme
 * that is not for the web gives an empty optional. fetch() turns the callback into a value for
 * these tests, while the last test calls the download directly to destroy its context midway.
 */
#include "app/Promotion/StartUpPromotion/BoundedDownload.h"

#include "tests/app/Promotion/LoopbackHttpServer.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// done with no body means a reported failure; done still false means that no report came at all.
struct Outcome {
    bool done = false;
    std::optional<QByteArray> body;
};

// Waits up to 10 seconds for the report, since the callback writes to a local variable that must
// still exist when it runs.
Outcome fetch(const QUrl& url, const promotion::DownloadLimits& limits) {
    QNetworkAccessManager network;
    QObject context;
    Outcome outcome;
    promotion::download(network, url, limits, &context, [&outcome](std::optional<QByteArray> body) {
        EXPECT_FALSE(outcome.done) << "reports once";
        outcome.done = true;
        outcome.body = std::move(body);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.done; }, 10000));
    // Keeps the event loop going a little longer, so that a second report would trip the check
    // inside the callback.
    QTest::qWait(50);
    return outcome;
}

} // namespace

TEST(BoundedDownload, OnlyWebAddressesWithAHost) {
    EXPECT_TRUE(platform::isWebAddress(QUrl(QStringLiteral("https://example.invalid/a"))));
    EXPECT_TRUE(platform::isWebAddress(QUrl(QStringLiteral("HTTP://127.0.0.1:8/"))));
    for (const char* address : {"file:///etc/passwd", "data:text/html,hi", "ftp://host/x",
                                "javascript:alert(1)", "http:///nohost", "/relative/path", ""})
        EXPECT_FALSE(platform::isWebAddress(QUrl(QString::fromLatin1(address)))) << address;
}

TEST(BoundedDownload, ReadsABodyWithinItsLimits) {
    LoopbackHttpServer server;
    server.route(QStringLiteral("/doc"), {200, "hello"});
    const Outcome outcome = fetch(server.url(QStringLiteral("/doc")), {1024, std::chrono::seconds(5)});
    ASSERT_TRUE(outcome.body);
    EXPECT_EQ(*outcome.body, "hello");
}

TEST(BoundedDownload, FailsOnErrorsOversizeBodiesSlowServersAndOtherSchemes) {
    LoopbackHttpServer server;
    server.route(QStringLiteral("/missing-is-404"), {404, "gone"});
    server.route(QStringLiteral("/declared-large"), {200, QByteArray(4096, 'x')});
    LoopbackHttpServer::Response unannounced{200, QByteArray(64 * 1024, 'y')};
    // Without a declared length the size can't be known beforehand, so the limit has to be applied
    // to the bytes as they arrive.
    unannounced.sendLength = false;
    server.route(QStringLiteral("/unannounced-large"), unannounced);
    LoopbackHttpServer::Response slow{200, QByteArray(100, 'z')};
    // At 100 bytes this body is far below the limit of 1024, so only the 800 ms can end it.
    slow.trickleMilliseconds = 30;
    server.route(QStringLiteral("/trickle"), slow);

    const promotion::DownloadLimits limits{1024, std::chrono::milliseconds(800)};
    for (const QString& path : {QStringLiteral("/missing-is-404"), QStringLiteral("/declared-large"),
                                QStringLiteral("/unannounced-large"), QStringLiteral("/trickle")}) {
        const Outcome outcome = fetch(server.url(path), limits);
        EXPECT_TRUE(outcome.done) << path.toStdString();
        EXPECT_FALSE(outcome.body) << path.toStdString();
    }
    // QNetworkAccessManager can read local files itself, so the refusal has to come from the
    // download function.
    const Outcome local = fetch(QUrl::fromLocalFile(QStringLiteral("/etc/hostname")), limits);
    EXPECT_TRUE(local.done);
    EXPECT_FALSE(local.body);
}

TEST(BoundedDownload, NothingRunsOnceTheContextIsGone) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Response slow{200, "abcdef"};
    slow.trickleMilliseconds = 50;
    server.route(QStringLiteral("/slow"), slow);
    QNetworkAccessManager network;
    bool called = false;
    {
        QObject context;
        promotion::download(network, server.url(QStringLiteral("/slow")), {}, &context,
                            [&called](std::optional<QByteArray>) { called = true; });
        // Long enough for the request to get under way before the context is destroyed.
        QTest::qWait(60);
    }
    // Even a pause of 50 ms for each of the six bytes adds up to only 300 ms, so a late callback
    // would show within this wait.
    QTest::qWait(600);
    EXPECT_FALSE(called);
}
