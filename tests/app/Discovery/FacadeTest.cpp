/*
 * Feeds hand-made devices into the shared discovery facade through its callbacks, and tests the
 * cast scanner and the SSDP box search on their own. Announcements travel from the facade to the
 * notification centre, are relayed by DeviceNotifications as a signal and end up in a QSignalSpy,
 * which keeps their order. The facade is a singleton that the tests leave filled, yet their counts
 * start from an empty one. So each facade test needs fresh state, such as a process of its own.
 */
#include "Fixtures.h"
#include "LoopbackHttpServer.h"
#include "app/Discovery/Cast/KelvraChromeCast.h"
#include "app/Discovery/KelvraSSDPDiscovery.h"
#include "app/Discovery/Roku/KelvraRokuSSDP.h"
#include "app/Discovery/Torvane.h"
#include "app/Discovery/UPnP/MediaRenderer1Device.h"
#include "app/Discovery/UPnP/MediaServer1Device.h"
#include "tests/app/Discovery/DeviceNotifications.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// Counts the entries of /proc/self/fd that link to "socket:[...]", so it works on Linux only. Such
// links point to no real file, and QDir lists broken links only with the System filter. QFileInfo
// may turn the target into an absolute path, which is why the first check uses contains().
int openSockets() {
    int count = 0;
    const QFileInfoList entries =
        QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System);
    for (const QFileInfo& entry : entries)
        count += entry.symLinkTarget().contains(QLatin1String("socket:")) ||
                 QFile::symLinkTarget(entry.filePath()).startsWith(QLatin1String("socket:"));
    return count;
}

// The description is passed in directly, so no request to the URL is needed to fill the device.
// udn must start with "uuid:", because the parsed name is dereferenced unchecked. The maker is
// swapped by exact text; were the fixture's element to change, the replacement would silently do
// nothing.
std::shared_ptr<AbstractUPnPDevice> renderer(const QByteArray& manufacturer,
                                             const char* udn = "uuid:renderer-0001") {
    QByteArray document = fixtures::rendererDescription(udn);
    document.replace("<manufacturer>Acme</manufacturer>",
                     QByteArray("<manufacturer>").append(manufacturer).append("</manufacturer>"));
    return makeUPnPObject<MediaRenderer1Device>(
        *UniqueServiceName::fromRawValue(QString::fromLatin1(udn) +
                                         QStringLiteral("::urn:schemas-upnp-org:device:MediaRenderer:1")),
        QUrl(QStringLiteral("http://127.0.0.1:1/d.xml")), document);
}

// Turns the recorded signals into pairs of notification name and display text, so that one
// comparison checks content, order and number.
QList<QStringList> posted(const QSignalSpy& spy) {
    QList<QStringList> all;
    for (const QList<QVariant>& arguments : spy)
        all.append({arguments.at(0).toString(), arguments.at(1).toString()});
    return all;
}

CastingDevice cast(const char* id, const char* name) {
    return CastingDevice(QString::fromLatin1(id), QString::fromLatin1(name), QStringLiteral("Google"),
                         QStringLiteral("h.local"), QByteArray(), 8009);
}

} // namespace

TEST(KelvraSSDPDiscovery, MakingItSendsNothing) {
    // Counted before the first call to shared(), so that sockets opened while the facade is
    // constructed would show up as a difference.
    const int before = openSockets();
    KelvraSSDPDiscovery& facade = KelvraSSDPDiscovery::shared();
    DeviceNotifications notifications;
    QSignalSpy spy(&notifications, &DeviceNotifications::posted);
    // Stopping a search that was never started must be silent too.
    facade.stopDiscovery(false);
    // Gives queued work time to open a socket or post something before the counts are compared.
    QTest::qWait(50);
    EXPECT_EQ(openSockets(), before);
    // The probe does see a socket when one is opened.
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    EXPECT_EQ(openSockets(), before + 1);
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_TRUE(facade.devices().isEmpty());
    EXPECT_FALSE(Torvane::shared().isSSDPSearchRunning());
    EXPECT_EQ(Torvane::shared().ssdpTypes(),
              (QSet<QString>{QStringLiteral("ssdp:all"),
                             QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1")}));
    EXPECT_EQ(&Torvane::shared(), &Torvane::shared());
    EXPECT_EQ(Torvane::shared().upnpRegistry().registeredURNs().size(), 3);
}

TEST(KelvraSSDPDiscovery, ReportsTheFirstRendererOnly) {
    KelvraSSDPDiscovery& facade = KelvraSSDPDiscovery::shared();
    DeviceNotifications notifications;
    QSignalSpy spy(&notifications, &DeviceNotifications::posted);
    // The server carries a renderer's description, so the document's text is not what makes the
    // facade pass it by.
    const auto server = makeUPnPObject<MediaServer1Device>(
        *UniqueServiceName::fromRawValue(QStringLiteral("uuid:s::urn:schemas-upnp-org:device:MediaServer:1")),
        QUrl(QStringLiteral("http://127.0.0.1:1/d.xml")), fixtures::rendererDescription("uuid:s"));
    facade.upnpDeviceAdded(server);
    EXPECT_TRUE(spy.isEmpty());
    facade.upnpDeviceAdded(renderer("Acme"));
    // Has another UDN and is no duplicate of the first; it is dropped because a renderer has
    // already been taken.
    facade.upnpDeviceAdded(renderer("Other", "uuid:second"));
    // No event loop runs between the calls and this check, so the facade has to post
    // synchronously. The general notification comes first, then the one for the device's kind,
    // both with the text "maker - model".
    EXPECT_EQ(posted(spy), (QList<QStringList>{{"KelvraDeviceDetected", "Acme - Speaker 2"},
                                               {"KelvraDLNADeviceDetected", "Acme - Speaker 2"}}));
    ASSERT_EQ(facade.devices().size(), 1);
    EXPECT_EQ(facade.devices().first().id, QStringLiteral("uuid:renderer-0001"));
    EXPECT_EQ(facade.devices().first().brand, QStringLiteral("Acme"));
}

TEST(KelvraSSDPDiscovery, AnnouncesARendererWithoutMakerByItsModel) {
    KelvraSSDPDiscovery& facade = KelvraSSDPDiscovery::shared();
    DeviceNotifications notifications;
    QSignalSpy spy(&notifications, &DeviceNotifications::posted);
    const auto device = renderer("Acme");
    // Cleared after parsing, so the display text has to drop the " - " along with the maker.
    device->manufacturer = QString();
    facade.upnpDeviceAdded(device);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("Speaker 2"));
}

TEST(KelvraSSDPDiscovery, TakesTheFirstCastListAndAlwaysRokuBoxes) {
    KelvraSSDPDiscovery& facade = KelvraSSDPDiscovery::shared();
    DeviceNotifications notifications;
    QSignalSpy spy(&notifications, &DeviceNotifications::posted);
    // An empty list does not use up the one list the facade accepts: the next one is still taken.
    facade.handleChromecastDevices({});
    EXPECT_TRUE(spy.isEmpty());
    // The relay of the scanner's list is the path the facade listens on.
    KelvraChromeCast::shared().scanner().setDevices({cast("a", ""), cast("b", "Den"), cast("c", "Hall")});
    // Three devices arrive, but only one pair of notifications is posted for the whole list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.size() == 2; }, 2000));
    // Once a list has been taken, neither a later list nor a renderer adds anything, so the count
    // stays at three.
    facade.handleChromecastDevices({cast("d", "Late")});
    facade.upnpDeviceAdded(renderer("Acme"));
    EXPECT_EQ(facade.devices().size(), 3);

    DiscoveredRokuBox box;
    box.dialURL = QStringLiteral("http://10.0.0.9:8060/");
    box.UDN = QStringLiteral("uuid:roku-1");
    box.friendlyName = QStringLiteral("Living Room Roku");
    facade.onFound(box);
    // The same box is added and announced again: boxes are not filtered by UDN. Only the nameless
    // copy below is left out.
    facade.onFound(box);
    DiscoveredRokuBox nameless = box;
    nameless.friendlyName.clear();
    facade.onFound(nameless);
    facade.onFinished(3);
    facade.stopDiscovery(false);
    // Three cast devices plus the named box twice make five. Finishing the search and stopping
    // with false both leave the list as it is.
    EXPECT_EQ(facade.devices().size(), 5);
    EXPECT_EQ(posted(spy), (QList<QStringList>{{"KelvraDeviceDetected", "Google - Chromecast"},
                                               {"KelvraChromecastDeviceDetected", "Google - Chromecast"},
                                               {"KelvraDeviceDetected", "Living Room Roku"},
                                               {"KelvraRokuDeviceDetected", "Living Room Roku"},
                                               {"KelvraDeviceDetected", "Living Room Roku"},
                                               {"KelvraRokuDeviceDetected", "Living Room Roku"}}));
}

TEST(CastDeviceScanner, AReceiverThatResolvesAgainKeepsItsPlace) {
    // A scanner of its own keeps these receivers out of the shared one that the facade listens to.
    CastDeviceScanner scanner;
    QSignalSpy changes(&scanner, &CastDeviceScanner::deviceListDidChange);
    const CastingDevice::ResolvedService service{
        QStringLiteral("Cast-1"), QStringLiteral("c1.local"), {}, 8009};
    // A record without an "id" is ignored and signals nothing, since the id is what identifies a
    // receiver.
    scanner.serviceResolved(service, {{QStringLiteral("fn"), QStringLiteral("No id")}});
    EXPECT_TRUE(changes.isEmpty());
    scanner.serviceResolved(service, {{QStringLiteral("id"), QStringLiteral("one")}});
    scanner.serviceResolved({QStringLiteral("Cast-2"), QStringLiteral("c2.local"), {}, 8009},
                            {{QStringLiteral("id"), QStringLiteral("two")}});
    scanner.serviceResolved(service, {{QStringLiteral("id"), QStringLiteral("one")},
                                      {QStringLiteral("fn"), QStringLiteral("Den")}});
    // Three calls with an id give four signals, so a listener must not take one signal for one
    // receiver.
    EXPECT_EQ(changes.size(), 4);
    ASSERT_EQ(scanner.devices().size(), 2);
    // The repeat updates the entry in place: the name goes from the service name "Cast-1" to
    // "Den", and the receiver stays ahead of the second one.
    EXPECT_EQ(scanner.devices().first().name, QStringLiteral("Den"));

    CastDeviceScanner::FoundService found{
        1, 0, QStringLiteral("Cast-1"), QStringLiteral("_googlecast._tcp"), QStringLiteral("local"), nullptr};
    scanner.serviceFound(found);
    // A service found twice is listed once. A failed resolve afterwards removes neither the
    // service nor the known devices.
    scanner.serviceFound(found);
    scanner.serviceNotResolved(found);
    EXPECT_EQ(scanner.services().size(), 1);
    EXPECT_EQ(scanner.devices().size(), 2);
    // Without a daemon on the private bus the scan does not start, and nothing breaks.
    scanner.startScanning();
    EXPECT_FALSE(scanner.isScanning());
}

TEST(KelvraRokuSSDP, SearchDatagramIsExact) {
    // The size pins the text down to the byte. Lines end in a bare LF, so an editor or helper that
    // writes CR LF would break the test, and the double newline at the end is the empty line that
    // closes the headers.
    const QByteArray datagram = KelvraRokuSSDP::searchDatagram();
    EXPECT_EQ(datagram.size(), 146);
    EXPECT_FALSE(datagram.contains('\r'));
    EXPECT_TRUE(datagram.endsWith("VereZeraDevazo\n\n"));
}

TEST(KelvraRokuSSDP, FindsTheLocationAfterTheExtLine) {
    struct Case {
        const char* answer;
        const char* dialURL;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\nEXT:\nLOCATION: http://10.0.0.2:8060/\n", "http://10.0.0.2:8060/"},
        {"HTTP/1.1 200 OK\next:\nLocation: http://10.0.0.2:8060/dd.xml\n", "http://10.0.0.2:8060/dd.xml"},
        // What follows the colon, with or without a space, is the address.
        {"HTTP/1.1 200 OK\nEXT:\nLOCATION:http://10.0.0.2/\n", "http://10.0.0.2/"},
        {"HTTP/1.1 200 OK\nEXT:\nLOCATION:\n", nullptr},
        {"HTTP/1.1 200 OK\nEXT:\nLOCATION:x", "x"},
        {"HTTP/1.1 200 OK\nLOCATION: http://10.0.0.2/\nEXT:\n", nullptr},
        {"HTTP/1.1 200 OK\nEXT:\nLOCATION: http://a/\nLOCATION: http://b/\n", "http://b/"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto url = KelvraRokuSSDP::dialURLFromAnswer(QString::fromLatin1(c.answer));
        ASSERT_EQ(url.has_value(), c.dialURL != nullptr);
        if (url) {
            EXPECT_EQ(*url, QLatin1String(c.dialURL));
        }
    }
}

TEST(KelvraRokuSSDP, ReportsRokuBoxesFromTheirDescriptions) {
    // Varies only the device type and the maker, the two properties by which a box is recognised.
    const auto description = [](const char* type, const char* maker) -> QByteArray {
        return QByteArray("<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><device><deviceType>") + type +
               "</deviceType><manufacturer>" + maker +
               "</manufacturer><friendlyName>Box</friendlyName>"
               "<UDN>uuid:box</UDN><modelName>Ultra</modelName></device></root>";
    };
    struct Case {
        QByteArray document;
        bool roku;
    };
    // Either property is enough: the first row matches by its type despite a foreign maker, the
    // second by its maker despite a general type, and the third by neither.
    const Case cases[] = {
        {description("urn:ROKU-com:device:player:1-0", "Someone"), true},
        {description("urn:dial-multiscreen-org:device:dial:1", "Roku, Inc."), true},
        {description("urn:dial-multiscreen-org:device:dial:1", "Example"), false},
    };
    for (const Case& c : cases) {
        const auto entries = KelvraRokuSSDP::deviceEntries(c.document);
        ASSERT_TRUE(entries);
        EXPECT_EQ(KelvraRokuSSDP::isRoku(*entries), c.roku);
    }
    // Text that is not XML gives no entries at all, not an empty set.
    EXPECT_FALSE(KelvraRokuSSDP::deviceEntries("<<<"));

    struct Listener : RokuDiscoveryEventsDelegate {
        QList<DiscoveredRokuBox> found;
        void onFound(const DiscoveredRokuBox& box) override { found.append(box); }
        void onFinished(int) override {}
    } listener;
    // The listener and the server are declared before ssdp and so are destroyed after it; ssdp
    // holds a plain pointer to the listener.
    LoopbackHttpServer server;
    server.answer("/roku.xml", {200, "text/xml", cases[0].document});
    server.answer("/tv.xml", {200, "text/xml", cases[2].document});
    KelvraRokuSSDP ssdp(&listener);
    // Both answers carry node 7, but only the first path serves a description that is recognised,
    // so one box is expected.
    for (const char* path : {"/roku.xml", "/tv.xml"})
        ssdp.parseData(QStringLiteral("HTTP/1.1 200 OK\nEXT:\nLOCATION: ") + server.url(path).toString() +
                           QStringLiteral("\n"),
                       7, QStringLiteral("10.0.0.7"));
    // An empty answer has no location and causes no request, which is why the server sees two
    // requests although three answers are parsed.
    ssdp.parseData(QString(), 8, QStringLiteral("10.0.0.8"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.found.isEmpty(); }, 5000));
    // The server sees a request before its reply has been handled, so the second description may
    // still be under way. The pause gives a wrong second report time to appear.
    QTest::qWait(100);
    // Counts the parsed answers, not the boxes: two with a location and one empty make 3, while a
    // single box is reported.
    EXPECT_EQ(ssdp.count(), 3);
    ASSERT_EQ(listener.found.size(), 1);
    EXPECT_EQ(listener.found.first().node, 7);
    EXPECT_EQ(listener.found.first().UDN, QStringLiteral("uuid:box"));
    EXPECT_EQ(listener.found.first().friendlyName, QStringLiteral("Box"));
    EXPECT_EQ(listener.found.first().modelName, QStringLiteral("Ultra"));
}
