// Discovery against real peers. Each case re-runs this program inside a network and mount
// namespace that lan-namespace.sh makes, so multicast and broadcast never leave it; outside,
// a case only checks that its run inside passed, and fails when the namespace cannot be made.
#include "app/Discovery/Cast/KelvraChromeCast.h"
#include "app/Discovery/KelvraSSDPDiscovery.h"
#include "app/Discovery/Roku/RokuDiscovery.h"
#include "app/Discovery/Torvane.h"
#include "app/Discovery/UPnP/AVTransport1Service.h"
#include "app/Discovery/UPnP/MediaRenderer1Device.h"
#include "tests/app/Discovery/DeviceNotifications.h"
#include "tests/support/TestSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <netinet/in.h>

namespace {

// The variable separates the outer run from the inner one. Without it the inner run would start
// yet another child instead of running the case.
bool insideLan() {
    return qEnvironmentVariable("BRAXEN_LAN_NAMESPACE") == QLatin1String("1");
}

// Runs one case in a child process and reports its output on failure. It has to return void,
// because the ASSERT macros leave the function with a plain return.
void runInsideLan(const char* name) {
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("bash"),
                {TestSession::sourceDir() + QStringLiteral("/tests/app/Discovery/lan-namespace.sh"),
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=LanPeers.") + QString::fromLatin1(name)});
    ASSERT_TRUE(child.waitForStarted());
    // The limit of 170 seconds has to stay above the sum of the waits within a case; the longest,
    // the UPnP one, can wait 80 seconds in total.
    ASSERT_TRUE(child.waitForFinished(170000)) << "the run inside the namespace did not end";
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    // The exit code is not enough: a filter that matches no test also ends with 0. This line shows
    // that exactly one test ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.constData();
}

// Declares the body first, defines the test that chooses between the two runs, and ends with the
// head of the body, so the braces after LAN_TEST(...) become that function. The same name goes
// into the test and the child's filter, which keeps them in step.
#define LAN_TEST(name)                                                                                       \
    void name##InsideLan();                                                                                  \
    TEST(LanPeers, name) {                                                                                   \
        if (!insideLan())                                                                                    \
            return runInsideLan(#name);                                                                      \
        name##InsideLan();                                                                                   \
    }                                                                                                        \
    void name##InsideLan()

// Takes the second argument of those recorded signals whose first argument is the given name, in
// the order they were sent. Repeats are kept, so comparing lists also checks how often something
// was posted.
QStringList notificationsNamed(const QSignalSpy& spy, const QString& name) {
    QStringList objects;
    for (const QList<QVariant>& arguments : spy) {
        if (arguments.at(0).toString() == name)
            objects << arguments.at(1).toString();
    }
    return objects;
}

} // namespace

// Follows one renderer through its whole life: search, notification, description, SOAP calls and
// removal. The steps build on each other, so the ASSERT lines end the case where a later step
// would have nothing to work on.
LAN_TEST(UPnPRendererIsFoundReadAndControlled) {
    QUdpSocket listener;
    // Sharing the port lets this listener sit on 1900 beside other sockets of the same host that
    // use it.
    ASSERT_TRUE(
        listener.bind(QHostAddress::AnyIPv4, 1900, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    ASSERT_TRUE(listener.joinMulticastGroup(QHostAddress(QStringLiteral("239.255.255.250"))));
    QList<QByteArray> searches;
    // Collects the search requests while the later waits run the event loop. The loop empties the
    // queue, since one signal can stand for several datagrams. DIAL searches are left out, as they
    // would upset the exact list of targets compared below.
    QObject::connect(&listener, &QUdpSocket::readyRead, &listener, [&] {
        while (listener.hasPendingDatagrams()) {
            const QByteArray data = listener.receiveDatagram().data();
            if (data.startsWith("M-SEARCH") && !data.contains("dial-multiscreen"))
                searches << data;
        }
    });

    KelvraSSDPDiscovery& facade = KelvraSSDPDiscovery::shared();
    EXPECT_EQ(Torvane::shared().nic(), QStringLiteral("veth0"));
    DeviceNotifications notifications;
    // The spies are attached before discovery starts, so no early signal is missed.
    QSignalSpy posted(&notifications, &DeviceNotifications::posted);
    UPnPRegistry& registry = Torvane::shared().upnpRegistry();
    QSignalSpy services(&registry, &UPnPRegistry::serviceAdded);
    QSignalSpy removed(&registry, &UPnPRegistry::deviceRemoved);
    facade.startUPnPDiscovery();
    EXPECT_TRUE(Torvane::shared().isSSDPSearchRunning());

    // One renderer is expected to give two notifications, the general one and the DLNA one, so
    // waiting for a single one could end too soon.
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.size() >= 2; }, 20000));
    const QStringList detected = notificationsNamed(posted, kelvraDeviceDetectedNotificationName);
    ASSERT_EQ(detected.size(), 1);
    EXPECT_TRUE(detected.first().endsWith(QStringLiteral(" - gmediarender"))) << qPrintable(detected.first());
    EXPECT_EQ(notificationsNamed(posted, kelvraDLNADeviceDetectedNotificationName), detected);
    EXPECT_EQ(facade.devices().first().id, qEnvironmentVariable("BRAXEN_LAN_RENDERER_UUID"));

    QStringList targets;
    for (const QByteArray& search : searches) {
        for (const QByteArray& line : search.split('\n')) {
            if (line.startsWith("ST: "))
                targets << QString::fromLatin1(line.mid(4).trimmed());
        }
        EXPECT_TRUE(search.endsWith("\r\n\r\n"));
    }
    // The order in which the searches arrive is not part of the check. Repeats are: a target sent
    // twice would make the list longer and fail the comparison.
    targets.sort();
    EXPECT_EQ(targets, (QStringList{QStringLiteral("ssdp:all"),
                                    QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1")}));

    const auto rendererUSN =
        *UniqueServiceName::fromRawValue(qEnvironmentVariable("BRAXEN_LAN_RENDERER_UUID") +
                                         QStringLiteral("::urn:schemas-upnp-org:device:MediaRenderer:1"));
    // The device and its service are separate objects in the registry and need not appear
    // together, so the wait polls until the renderer is there and can also hand out its transport
    // service.
    std::shared_ptr<AVTransport1Service> transport;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto renderer =
                std::dynamic_pointer_cast<MediaRenderer1Device>(registry.deviceForUSN(rendererUSN));
            transport = renderer ? renderer->avTransportService() : nullptr;
            return transport != nullptr;
        },
        20000));
    const auto renderer = std::dynamic_pointer_cast<MediaRenderer1Device>(registry.deviceForUSN(rendererUSN));
    EXPECT_EQ(renderer->friendlyName, QStringLiteral("Braxen Test Renderer"));
    EXPECT_TRUE(transport->description().contains(QStringLiteral("/upnp/control/rendertransport1")));

    std::optional<AVTransport1Service::TransportInfo> info;
    std::optional<discovery::Error> failure;
    const auto fail = [&failure](const discovery::Error& error) { failure = error; };
    transport->getTransportInfo(
        QStringLiteral("0"), [&info](const auto& value) { info = value; }, fail);
    // Waits for either outcome, so that a refused call fails at once with its description instead
    // of running into the timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return info || failure; }, 10000));
    // The message may dereference failure: the wait has ended with one of the two set, so without
    // info there is a failure.
    ASSERT_TRUE(info) << qPrintable(failure->description());
    EXPECT_TRUE(info->currentTransportState.has_value());

    // Nothing is loaded, so the renderer refuses to play with a SOAP fault.
    bool played = false;
    transport->play(
        QStringLiteral("0"), QStringLiteral("1"), [&played] { played = true; }, fail);
    ASSERT_TRUE(QTest::qWaitFor([&] { return played || failure; }, 10000));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain, QStringLiteral("Torvane"));
    EXPECT_EQ(failure->code, 501);
    // The fault text of the renderer has to survive in the error, next to the code.
    EXPECT_TRUE(failure->userInfo.value(QStringLiteral("faultString")).isValid());

    // Record is not in its service description: refused without a request.
    failure.reset();
    transport->record(
        QStringLiteral("0"), [&played] { played = true; }, fail);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failure.has_value(); }, 10000));
    EXPECT_TRUE(failure->localizedDescription().endsWith(QStringLiteral(" on device Braxen Test Renderer")));

    facade.stopUPnPDiscovery();
    // Stopping takes the renderer out of the registry, but the facade still lists it afterwards.
    // The last check holds that difference in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !removed.isEmpty(); }, 10000));
    EXPECT_FALSE(registry.deviceForUSN(rendererUSN));
    EXPECT_EQ(facade.devices().size(), 1);
}

LAN_TEST(CastReceiverIsBrowsedAndResolved) {
    // Has to come before anything opens the system bus, since the address is looked up on
    // connecting. The case runs in a process of its own, so the change does not reach other cases.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", qgetenv("BRAXEN_LAN_SYSTEM_BUS"));
    KelvraSSDPDiscovery& facade = KelvraSSDPDiscovery::shared();
    DeviceNotifications notifications;
    QSignalSpy posted(&notifications, &DeviceNotifications::posted);
    facade.startChromecastDiscovery();
    CastDeviceScanner& scanner = KelvraChromeCast::shared().scanner();
    EXPECT_TRUE(scanner.isScanning());
    // A second start during a running scan must not report the receiver twice; the exact lists and
    // the single device below would show it.
    facade.startChromecastDiscovery();
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.size() >= 2; }, 20000));
    EXPECT_EQ(notificationsNamed(posted, kelvraDeviceDetectedNotificationName),
              QStringList{QStringLiteral("Google - Living Room TV")});
    EXPECT_EQ(notificationsNamed(posted, kelvraChromecastDeviceDetectedNotificationName),
              QStringList{QStringLiteral("Google - Living Room TV")});
    ASSERT_EQ(scanner.devices().size(), 1);
    const CastingDevice& receiver = scanner.devices().first();
    EXPECT_EQ(receiver.id, QStringLiteral("braxen-cast-0001"));
    EXPECT_EQ(receiver.port, 8009);
    ASSERT_TRUE(receiver.address);
    // The address is held as the raw bytes of a socket address, and its size shows that it is the
    // IPv4 form.
    EXPECT_EQ(receiver.address->size(), qsizetype(sizeof(sockaddr_in)));
    EXPECT_FALSE(receiver.hostName.isEmpty());
    facade.stopDiscovery(false);
    EXPECT_FALSE(scanner.isScanning());
    // The found device stays listed after the stop.
    EXPECT_EQ(facade.devices().size(), 1);
}

LAN_TEST(RokuBoxAnswersTheDialBroadcast) {
    KelvraSSDPDiscovery& facade = KelvraSSDPDiscovery::shared();
    DeviceNotifications notifications;
    QSignalSpy posted(&notifications, &DeviceNotifications::posted);
    facade.startRokuDiscovery();
    // The search object is looked up after the start, and the pointer is checked because the rest
    // of the case goes through it.
    KelvraRokuSSDP* search = RokuDiscovery::sharedManager().ssdp();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->isOpen());
    // No event loop runs between the start and this line, so an end reported from the loop is
    // still caught.
    QSignalSpy finished(search, &KelvraRokuSSDP::finished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 15000));
    // Read only after the search has finished, so answers that came late in the window are
    // included.
    const QStringList roku = notificationsNamed(posted, kelvraRokuDeviceDetectedNotificationName);
    // More than one notification is allowed here, but the general list has to match the Roku list
    // entry for entry.
    ASSERT_FALSE(roku.isEmpty());
    EXPECT_EQ(roku.first(), QStringLiteral("Test Roku Stick"));
    EXPECT_EQ(notificationsNamed(posted, kelvraDeviceDetectedNotificationName), roku);
    // Both answers are counted, the Roku one and the other device's.
    EXPECT_GE(search->count(), 2);
    EXPECT_FALSE(search->isOpen());
    EXPECT_EQ(facade.devices().first().id, QStringLiteral("uuid:29600009-5406-1005-8080-1234567890ab"));
}

// A stop closes the socket at once, yet the search still reports its end only when its time is
// over. Code that waits for finished therefore must not expect it right after a stop.
LAN_TEST(RokuWindowOutlivesAStop) {
    KelvraSSDPDiscovery& facade = KelvraSSDPDiscovery::shared();
    DeviceNotifications notifications;
    QSignalSpy posted(&notifications, &DeviceNotifications::posted);
    // Started before the search, so the measured time cannot come out shorter than the window
    // itself.
    QElapsedTimer clock;
    clock.start();
    facade.startRokuDiscovery();
    KelvraRokuSSDP* search = RokuDiscovery::sharedManager().ssdp();
    ASSERT_TRUE(search);
    QSignalSpy finished(search, &KelvraRokuSSDP::finished);
    facade.stopRokuDiscovery();
    EXPECT_FALSE(search->isOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 15000));
    // The lower bound of 9.5 seconds proves that the stop did not cut the window short; the 15
    // seconds of the wait above are the upper bound.
    EXPECT_GE(clock.elapsed(), 9500);
    // With the socket closed before the event loop ran, no answer is counted and nothing is
    // posted.
    EXPECT_EQ(search->count(), 0);
    EXPECT_TRUE(posted.isEmpty());
}
