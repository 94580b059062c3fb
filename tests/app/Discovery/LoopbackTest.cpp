/*
 * Tests the HTTP client, the UPnP registry and the transport service against a local server, with
 * no network needed. Discoveries are fed to the registry by hand in place of real multicast, and
 * the outcome is read from signals, callbacks and the server's record of requests. Results arrive
 * through the event loop, so each test starts a call, waits for its result and then checks. Short
 * fixed waits follow where the point is that nothing more happens.
 */
#include "Fixtures.h"
#include "LoopbackHttpServer.h"
#include "app/Discovery/HttpClient.h"
#include "app/Discovery/Torvane.h"
#include "app/Discovery/UPnP/AVTransport1Service.h"
#include "app/Discovery/UPnP/MediaRenderer1Device.h"
#include "app/Discovery/UPnP/UPnPRegistry.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using discovery::HttpClient;
using discovery::HttpResponse;

// Takes the search type from the urn part of the USN, so the USN must have one. A root device has
// none, which is why the registry test builds that discovery itself.
SSDPDiscovery discoveryOf(const QString& usn, const QUrl& url) {
    const auto name = *UniqueServiceName::fromRawValue(usn);
    return {name, url, *SSDPType::fromRawValue(*name.urn())};
}

// The uuid has to equal the default one of rendererDescription(), and the urn has to name a type
// listed there.
const QString rendererUSN = QStringLiteral("uuid:renderer-0001::urn:schemas-upnp-org:device:MediaRenderer:1");
const QString transportUSN = QStringLiteral("uuid:renderer-0001::urn:schemas-upnp-org:service:AVTransport:1");

} // namespace

TEST(HttpClient, FetchesOnlyBoundedHttpAnswers) {
    LoopbackHttpServer server;
    server.answer("/big", {200, "text/xml", QByteArray(4096, 'x')});
    server.answer("/small", {404, "text/plain", "gone"});
    server.answer("/silent", {200, "", "", true});
    // The limits are small so that the test is quick: the 4096 bytes of /big go beyond 1024, and
    // /silent has to be given up by the client well before the 5 second wait ends.
    HttpClient client(HttpClient::Limits{1024, 500});
    struct Case {
        QUrl url;
        bool success;
        int status;
    };
    // A 404 counts as success, because an answer did arrive and its status is left to the caller.
    // The last three are not HTTP addresses and must fail without yielding a response.
    const Case cases[] = {
        {server.url("/small"), true, 404},
        {server.url("/big"), false, 0},
        {server.url("/silent"), false, 0},
        {QUrl(QStringLiteral("file:///etc/passwd")), false, 0},
        {QUrl(QStringLiteral("ftp://127.0.0.1/x")), false, 0},
        {QUrl(QStringLiteral("239.255.255.250:1900")), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        std::optional<Result<HttpResponse>> result;
        client.get(c.url, [&result](Result<HttpResponse> reply) { result = std::move(reply); });
        ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5000));
        EXPECT_EQ(result->isSuccess(), c.success);
        // A failed result has no response to read, so the status is checked on success only.
        if (c.success) {
            EXPECT_EQ(result->value().statusCode, c.status);
        }
    }
}

TEST(UPnPRegistry, BuildsAnnouncesAndRemovesObjects) {
    LoopbackHttpServer server;
    server.answer("/description.xml", {200, "text/xml", fixtures::rendererDescription()});
    Torvane stack;
    UPnPRegistry& registry = stack.upnpRegistry();
    QSignalSpy added(&registry, &UPnPRegistry::deviceAdded);
    QSignalSpy serviceAdded(&registry, &UPnPRegistry::serviceAdded);
    QSignalSpy removed(&registry, &UPnPRegistry::deviceRemoved);
    QSignalSpy serviceRemoved(&registry, &UPnPRegistry::serviceRemoved);
    SSDPDiscoveryAdapter& adapter = stack.upnpRegistry().ssdpDiscoveryAdapter();

    const auto renderer = discoveryOf(rendererUSN, server.url("/description.xml"));
    const auto transport = discoveryOf(transportUSN, server.url("/description.xml"));
    const auto root =
        SSDPDiscovery{*UniqueServiceName::fromRawValue(QStringLiteral("uuid:renderer-0001::upnp:rootdevice")),
                      server.url("/root.xml"), SSDPType::rootDevice()};
    // The event loop does not run between these two updates, so the second one comes while the
    // first fetch is still open.
    registry.adapterDidUpdateDiscoveries(adapter, {renderer, root});
    registry.adapterDidUpdateDiscoveries(adapter, {renderer, transport, root});
    ASSERT_TRUE(QTest::qWaitFor([&] { return added.size() == 1 && serviceAdded.size() == 1; }, 5000));
    // Leaves time for a surplus fetch or signal to show up before the counts are checked.
    QTest::qWait(100);
    EXPECT_EQ(server.count("/root.xml"), 0);
    // Three fetches fit the renderer listed in both updates and the transport in the second, 2 +
    // 1. The root device is not fetched, and the doubled renderer still leads to one added signal.
    EXPECT_EQ(server.count("/description.xml"), 3);
    EXPECT_EQ(added.size(), 1);

    const auto device = added.first().first().value<std::shared_ptr<AbstractUPnPDevice>>();
    const auto mediaRenderer = std::dynamic_pointer_cast<MediaRenderer1Device>(device);
    ASSERT_TRUE(mediaRenderer);
    EXPECT_EQ(mediaRenderer->friendlyName, QStringLiteral("Kitchen Speaker"));
    EXPECT_EQ(registry.deviceForUSN(device->usn()), device);
    // Devices and services are looked up separately: the USN of a device finds no service.
    EXPECT_FALSE(registry.serviceForUSN(device->usn()));
    const auto service = mediaRenderer->avTransportService();
    ASSERT_TRUE(service);
    EXPECT_EQ(service->device(), device);

    // An update holds the full current list, so an empty one removes everything.
    registry.adapterDidUpdateDiscoveries(adapter, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return removed.size() == 1 && serviceRemoved.size() == 1; }, 5000));
    // The test still owns the device through its pointer, so the object lives on; it is the
    // registry that no longer knows it, and the device no longer finds its service.
    EXPECT_FALSE(registry.deviceForUSN(device->usn()));
    EXPECT_FALSE(mediaRenderer->avTransportService());
}

TEST(UPnPRegistry, AFailedFetchIsNeverRetriedAndALateOneIsDropped) {
    LoopbackHttpServer server;
    server.answer("/late.xml", {200, "text/xml", fixtures::rendererDescription("uuid:late")});
    Torvane stack;
    UPnPRegistry& registry = stack.upnpRegistry();
    QSignalSpy added(&registry, &UPnPRegistry::deviceAdded);
    SSDPDiscoveryAdapter& adapter = registry.ssdpDiscoveryAdapter();
    const auto missing = discoveryOf(rendererUSN, server.url("/missing.xml"));
    registry.adapterDidUpdateDiscoveries(adapter, {missing});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("/missing.xml") == 1; }, 5000));
    // The server has seen the request, but the client still needs a moment to handle the 404.
    QTest::qWait(100);
    // The document is available from here on, so an unchanged count shows that the address is not
    // asked again, rather than that it failed again.
    server.answer("/missing.xml", {200, "text/xml", fixtures::rendererDescription()});
    registry.adapterDidUpdateDiscoveries(adapter, {missing});
    QTest::qWait(200);
    EXPECT_EQ(server.count("/missing.xml"), 1);

    const auto late = discoveryOf(QStringLiteral("uuid:late::urn:schemas-upnp-org:device:MediaRenderer:1"),
                                  server.url("/late.xml"));
    registry.adapterDidUpdateDiscoveries(adapter, {late});
    // Withdraws the discovery before the event loop can deliver the reply. The fetch still reaches
    // the server once, but its result must not become a device.
    registry.adapterDidUpdateDiscoveries(adapter, {});
    QTest::qWait(300);
    EXPECT_EQ(server.count("/late.xml"), 1);
    EXPECT_TRUE(added.isEmpty());

    std::optional<QList<std::shared_ptr<AbstractUPnPDevice>>> devices;
    // The list comes through a callback, so it has to be waited for, even when it is empty.
    registry.devices(&registry, [&devices](auto list) { devices = list; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return devices.has_value(); }, 2000));
    EXPECT_TRUE(devices->isEmpty());
}

TEST(AVTransport1Service, CallsItsActionsOverSOAP) {
    LoopbackHttpServer server;
    server.answer("/scpd.xml", {200, "text/xml", fixtures::transportDescription()});
    server.answer("/control", {200, "text/xml",
                               "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                               "<u:PlayResponse xmlns:u=\"urn:schemas-upnp-org:service:AVTransport:1\"/>"
                               "</s:Body></s:Envelope>"});
    // Built directly from the document, with no registry behind it. The address is never fetched
    // here; it gives the base for /scpd.xml and /control. With no device to ask, the error text
    // further down says "Unknown".
    const auto service =
        makeUPnPObject<AVTransport1Service>(*UniqueServiceName::fromRawValue(transportUSN),
                                            server.url("/description.xml"), fixtures::rendererDescription());
    ASSERT_TRUE(service);
    EXPECT_TRUE(service->description().startsWith(QStringLiteral("{ \n\tAVTransport1Service = ")));

    int successes = 0;
    QList<discovery::Error> failures;
    const auto fail = [&failures](const discovery::Error& error) { failures.append(error); };
    service->play(
        QStringLiteral("0"), QStringLiteral("1"), [&successes] { ++successes; }, fail);
    ASSERT_TRUE(QTest::qWaitFor([&] { return successes == 1; }, 5000));
    // Refers into the server's list, so it is good only until the next request is appended.
    const LoopbackHttpServer::Request& play = server.requests().last();
    EXPECT_EQ(play.method, "POST");
    EXPECT_EQ(play.headers.value("soapaction"), "\"urn:schemas-upnp-org:service:AVTransport:1#Play\"");
    // The order of the arguments in the body is checked, not just their presence.
    EXPECT_LT(play.body.indexOf("<InstanceID>0</InstanceID>"), play.body.indexOf("<Speed>1</Speed>"));

    // Pause is optional and not listed: nothing is sent, and the answer is kept.
    const int before = server.requests().size();
    service->pause(
        QStringLiteral("0"), [&successes] { ++successes; }, fail);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.size() == 1; }, 5000));
    service->pause(
        QStringLiteral("0"), [&successes] { ++successes; }, fail);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.size() == 2; }, 5000));
    EXPECT_EQ(failures.first().localizedDescription(),
              QStringLiteral(
                  "SOAP action 'Pause' unsupported by service urn:schemas-upnp-org:service:AVTransport:1 "
                  "on device Unknown"));
    EXPECT_EQ(server.count("/scpd.xml"), 1);
    EXPECT_EQ(server.requests().size(), before + 1);

    // An answer that is no SOAP answer fails the call.
    server.answer("/control", {404, "text/html", "<html/>"});
    service->getTransportInfo(
        QStringLiteral("0"), [&successes](const auto&) { ++successes; }, fail);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.size() == 3; }, 5000));

    // Covers lenient reading: a count of NOT_IMPLEMENTED becomes 0, an empty NextURI becomes no
    // value, and the foreign namespace urn:x of the response is accepted.
    server.answer("/control",
                  {200, "text/xml",
                   "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                   "<u:GetMediaInfoResponse xmlns:u=\"urn:x\"><NrTracks>NOT_IMPLEMENTED</NrTracks>"
                   "<CurrentURI>http://h/a</CurrentURI><NextURI></NextURI></u:GetMediaInfoResponse>"
                   "</s:Body></s:Envelope>"});
    std::optional<AVTransport1Service::MediaInfo> info;
    service->getMediaInfo(
        QStringLiteral("0"), [&info](const auto& value) { info = value; }, fail);
    ASSERT_TRUE(QTest::qWaitFor([&] { return info.has_value(); }, 5000));
    EXPECT_EQ(info->nrTracks, 0);
    EXPECT_EQ(info->currentURI, QStringLiteral("http://h/a"));
    EXPECT_FALSE(info->nextURI);
    // Still the two refused pauses and the 404, so getMediaInfo added no failure.
    EXPECT_EQ(failures.size(), 3);
}

TEST(UPnPRegistry, RestoresAnArchivedObjectWithoutKeepingIt) {
    LoopbackHttpServer server;
    server.answer("/description.xml", {200, "text/xml", fixtures::rendererDescription()});
    Torvane stack;
    UPnPRegistry& registry = stack.upnpRegistry();
    QObject context;
    std::shared_ptr<AbstractUPnP> restored;
    QList<discovery::Error> failures;
    const auto fail = [&failures](const discovery::Error& error) { failures.append(error); };
    // Three restores run side by side: a good one, one for a root device, which cannot be turned
    // into an object although its document is served, and one whose document is missing.
    registry.restoreObject(
        UPnPArchivable(rendererUSN, server.url("/description.xml")), &context,
        [&restored](std::shared_ptr<AbstractUPnP> object) { restored = object; }, fail);
    registry.restoreObject(
        UPnPArchivable(QStringLiteral("uuid:renderer-0001::upnp:rootdevice"), server.url("/description.xml")),
        &context, [](auto) {}, fail);
    registry.restoreObject(
        UPnPArchivable(rendererUSN, server.url("/missing.xml")), &context, [](auto) {}, fail);
    ASSERT_TRUE(QTest::qWaitFor([&] { return restored && failures.size() == 2; }, 5000));
    EXPECT_TRUE(std::dynamic_pointer_cast<MediaRenderer1Device>(restored));
    // The restored object belongs to the caller alone; the registry does not list it.
    EXPECT_FALSE(registry.deviceForUSN(restored->usn()));
    const QStringList messages{failures.at(0).localizedDescription(), failures.at(1).localizedDescription()};
    // The two failures can arrive in either order, so the text is searched for in both.
    EXPECT_TRUE(messages.contains(QStringLiteral("Unable to create UPnP object")));
}
