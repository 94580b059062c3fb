/*
 * Checks the small value types and helpers of device discovery: service names, search targets,
 * interface choice, errors, cast devices, printing and archiving. The parsers return optionals, so
 * a test asserts that a value is present before it reads one. Some tests of the interface helpers
 * read the machine's real interfaces, and the timer test needs a running Qt event loop; the rest
 * work on values built in place.
 */
#include "app/Discovery/CastingDevice.h"
#include "app/Discovery/DiscoveryError.h"
#include "app/Discovery/NSTimerClosureHandler.h"
#include "app/Discovery/SSDP/SSDPType.h"
#include "app/Discovery/TorvaneInterfaceUtils.h"
#include "app/Discovery/UPnP/PropertyPrinter.h"
#include "app/Discovery/UPnPArchivable.h"
#include "app/Discovery/UniqueServiceName.h"

#include <QHash>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>

// The text must begin with a lower-case "uuid:" and is split at "::". The part after the first
// separator is either the root device marker or the URN. In the fourth row the URN is
// urn:a:device:b:1, while "extra" and the second uuid are ignored, although description() still
// returns the whole text.
TEST(UniqueServiceName, ParsesItsComponents) {
    struct Case {
        const char* raw;
        bool valid;
        const char* uuid;
        const char* urn;
        bool rootDevice;
    };
    const Case cases[] = {
        {"uuid:abc-1", true, "uuid:abc-1", nullptr, false},
        {"uuid:abc-1::upnp:rootdevice", true, "uuid:abc-1", nullptr, true},
        {"uuid:abc-1::urn:schemas-upnp-org:service:AVTransport:1", true, "uuid:abc-1",
         "urn:schemas-upnp-org:service:AVTransport:1", false},
        {"uuid:abc-1::urn:a:device:b:1::extra::uuid:zzz", true, "uuid:abc-1", "urn:a:device:b:1", false},
        {"UUID:abc-1", false, nullptr, nullptr, false},
        {"abc::uuid:abc-1", false, nullptr, nullptr, false},
        {"", false, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        const auto name = UniqueServiceName::fromRawValue(QString::fromLatin1(c.raw));
        // Has to be an assertion: it leaves the test on a mismatch, before name is dereferenced
        // below.
        ASSERT_EQ(name.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(name->uuid(), QLatin1String(c.uuid));
        // A null urn in the table stands for "no URN", so the text is compared only when the row
        // has one.
        EXPECT_EQ(name->urn().has_value(), c.urn != nullptr);
        if (c.urn) {
            EXPECT_EQ(*name->urn(), QLatin1String(c.urn));
        }
        EXPECT_EQ(name->rootDevice(), c.rootDevice);
        EXPECT_EQ(name->description(), QLatin1String(c.raw));
    }
}

TEST(UniqueServiceName, ConvenienceConstructorsJoinTheirTexts) {
    // The second argument selects the overload: a bool adds the root device marker, a string is
    // joined as the URN.
    const auto root = UniqueServiceName::fromUuid(QStringLiteral("uuid:x"), true);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->rawValue(), QStringLiteral("uuid:x::upnp:rootdevice"));
    EXPECT_TRUE(root->rootDevice());

    const auto service =
        UniqueServiceName::fromUuid(QStringLiteral("uuid:x"), QStringLiteral("urn:a:service:b:1"));
    ASSERT_TRUE(service);
    EXPECT_EQ(service->rawValue(), QStringLiteral("uuid:x::urn:a:service:b:1"));
    EXPECT_EQ(service->urn(), QStringLiteral("urn:a:service:b:1"));

    // The separator is written even when the URN is empty, giving "uuid:x::". That text is still
    // valid and reads back as a name without a URN.
    const auto empty = UniqueServiceName::fromUuid(QStringLiteral("uuid:x"), QString());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->rawValue(), QStringLiteral("uuid:x::"));
    EXPECT_FALSE(empty->urn());
    // The joined text has to pass the same prefix rule, so a bare "x" yields no name.
    EXPECT_FALSE(UniqueServiceName::fromUuid(QStringLiteral("x"), QStringLiteral("urn:a:service:b:1")));
}

TEST(UniqueServiceName, EqualityComparesTheTextsAndKeysMaps) {
    const auto a = UniqueServiceName::fromRawValue(QStringLiteral("uuid:A::upnp:rootdevice"));
    const auto same = UniqueServiceName::fromRawValue(QStringLiteral("uuid:A::upnp:rootdevice"));
    const auto lower = UniqueServiceName::fromRawValue(QStringLiteral("uuid:a::upnp:rootdevice"));
    EXPECT_TRUE(*a == *same);
    // QHash requires equal keys to have equal hashes; otherwise a lookup with an equal name could
    // miss its entry.
    EXPECT_EQ(qHash(*a), qHash(*same));
    EXPECT_FALSE(*a == *lower);
    // Even names whose hashes coincide stay two keys, since the map compares the texts.
    QHash<UniqueServiceName, int> map;
    map.insert(*a, 1);
    map.insert(*lower, 2);
    // same equals *a, so this overwrites the value 1 with 3 and adds no entry, which leaves two
    // keys.
    map.insert(*same, 3);
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(*a), 3);
}

TEST(TorvaneInterfaceUtils, PrefersTheFirstActiveNonLoopbackInterface) {
    using discovery::InterfaceEntry;
    // An interface needs both flags to count as active; eth0 below has only IFF_UP and is passed
    // over for wlan0.
    const unsigned upRunning = IFF_UP | IFF_RUNNING;
    struct Case {
        std::vector<InterfaceEntry> entries;
        const char* expected;
    };
    // "lo0" is the fallback when no entry qualifies: an empty list, only the loopback, or only an
    // address family other than IPv4 and IPv6, such as AF_PACKET. Among active IPv4 entries the
    // first wins whatever its name, so tun0 beats eth0. List order alone does not decide between
    // IPv6 entries: en1 is expected although eth0 precedes it.
    const Case cases[] = {
        {{}, "lo0"},
        {{{"lo", upRunning | IFF_LOOPBACK, AF_INET}}, "lo0"},
        {{{"lo", upRunning | IFF_LOOPBACK, AF_INET},
          {"eth0", IFF_UP, AF_INET},
          {"wlan0", upRunning, AF_INET}},
         "wlan0"},
        {{{"tun0", upRunning, AF_INET}, {"eth0", upRunning, AF_INET}}, "tun0"},
        {{{"eth0", upRunning, AF_INET6}, {"en1", upRunning, AF_INET6}}, "en1"},
        {{{"eth0", upRunning, AF_PACKET}}, "lo0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(discovery::choosePreferredInterface(c.entries), QLatin1String(c.expected));
    // Real interface names differ between machines, so only a non-empty answer can be expected;
    // the fallback provides one even without a network.
    EXPECT_FALSE(TorvaneInterfaceUtils::preferredInterfaceName().isEmpty());
}

// Linux calls its loopback interface "lo", so the fallback name "lo0" has to be mapped to the real
// one before it can be used. A name that is neither real nor mapped gives no result.
TEST(TorvaneInterfaceUtils, TakesLo0ForTheLoopback) {
    const auto loopback = discovery::interfaceWithIPv4Address(QStringLiteral("lo0"));
    ASSERT_TRUE(loopback);
    EXPECT_TRUE(loopback->first.flags().testFlag(QNetworkInterface::IsLoopBack));
    EXPECT_EQ(loopback->second, QHostAddress(QHostAddress::LocalHost));
    EXPECT_FALSE(discovery::interfaceWithIPv4Address(QStringLiteral("no-such-interface0")));
}

TEST(NSTimerClosureHandler, FiringCallsTheClosure) {
    int calls = 0;
    // The closure refers to calls, so the counter is declared first and outlives the handler.
    NSTimerClosureHandler handler([&calls] { ++calls; });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &handler, &NSTimerClosureHandler::fire);
    // A zero timeout fires only once the event loop runs, which qWaitFor below takes care of.
    timer.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&calls] { return calls == 1; }, 2000));
}

// Only the message varies; the domain and the code 0 are the same for each error made from a text
// alone.
TEST(DiscoveryError, MakeErrorCarriesTheMessage) {
    const discovery::Error error = makeError(QStringLiteral("Parser failure"));
    EXPECT_EQ(error.domain, QStringLiteral("Torvane"));
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Parser failure"));
}

TEST(SSDPType, ParsesSearchTargets) {
    using Kind = SSDPType::Kind;
    struct Case {
        const char* text;
        std::optional<Kind> kind;
    };
    // Matching is exact: other case or a trailing space gives no type. The beginning is looked at
    // first, so a text that starts with "uuid:" is of kind uuid although it contains a device URN.
    // A URN is sorted by its device or service part, and one with neither, like "thing", is
    // refused.
    const Case cases[] = {
        {"ssdp:all", Kind::all},
        {"SSDP:ALL", std::nullopt},
        {"upnp:rootdevice", Kind::rootDevice},
        {"upnp:rootdevice ", std::nullopt},
        {"uuid:1::urn:schemas-upnp-org:device:MediaRenderer:1", Kind::uuid},
        {"urn:schemas-upnp-org:device:MediaRenderer:1", Kind::device},
        {"urn:schemas-upnp-org:service:AVTransport:1", Kind::service},
        {"urn:schemas-upnp-org:thing:Other:1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto type = SSDPType::fromRawValue(QString::fromLatin1(c.text));
        // Stops the test when only one side has a value, so *c.kind below is read only where the
        // row has a kind.
        ASSERT_EQ(type.has_value(), c.kind.has_value());
        if (type) {
            EXPECT_EQ(type->kind(), *c.kind);
            EXPECT_EQ(type->rawValue(), QLatin1String(c.text));
        }
    }
}

// The comparison is not symmetric: all() on the left matches a device, but a device on the left
// does not match all(). Swapping the operands therefore changes the result, and the wildcard
// belongs on the left. Two URNs are equal only when their case agrees too.
TEST(SSDPType, EqualityIsDecidedByTheLeftOperand) {
    const SSDPType device = *SSDPType::fromRawValue(QStringLiteral("urn:a:device:b:1"));
    const SSDPType service = *SSDPType::fromRawValue(QStringLiteral("urn:a:service:b:1"));
    const SSDPType serviceUpper = *SSDPType::fromRawValue(QStringLiteral("urn:A:service:B:1"));
    EXPECT_TRUE(SSDPType::all() == device);
    EXPECT_FALSE(device == SSDPType::all());
    EXPECT_FALSE(SSDPType::rootDevice() == SSDPType::all());
    EXPECT_TRUE(SSDPType::rootDevice() == SSDPType::rootDevice());
    EXPECT_FALSE(service == serviceUpper);
    EXPECT_TRUE(service == *SSDPType::fromRawValue(QStringLiteral("urn:a:service:b:1")));
}

TEST(SSDPType, ConstantsMatchExactly) {
    EXPECT_EQ(ssdpTypeConstantFromRawValue(QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1")),
              SSDPTypeConstant::AVTransport1Service);
    // The version belongs to the constant, so AVTransport:2 is not taken for version 1.
    EXPECT_FALSE(ssdpTypeConstantFromRawValue(QStringLiteral("urn:schemas-upnp-org:service:AVTransport:2")));
    EXPECT_FALSE(ssdpTypeConstantFromRawValue(QStringLiteral("URN:SCHEMAS-UPNP-ORG:SERVICE:AVTRANSPORT:1")));
    const auto usn = *UniqueServiceName::fromRawValue(QStringLiteral("uuid:1::urn:a:service:b:1"));
    // Only the USN decides equality here; the URLs and types differ on purpose. The extra
    // parentheses keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_TRUE((SSDPDiscovery{usn, QUrl(QStringLiteral("http://a/")), SSDPType::all()} ==
                 SSDPDiscovery{usn, QUrl(QStringLiteral("http://b/")), SSDPType::rootDevice()}));
}

TEST(CastingDevice, FromAResolvedService) {
    CastingDevice::ResolvedService service{
        QStringLiteral("Chromecast-abc"), QStringLiteral("abc.local"), {}, 8009};
    // Without an "fn" entry the service's own name is used. An empty address list still gives an
    // address, one that is present but empty, so test for emptiness as well as for presence.
    const CastingDevice unnamed =
        CastingDevice::fromService(service, {{QStringLiteral("id"), QStringLiteral("abc")}});
    EXPECT_EQ(unnamed.name, QStringLiteral("Chromecast-abc"));
    EXPECT_EQ(unnamed.brand, QStringLiteral("Google"));
    ASSERT_TRUE(unnamed.address.has_value());
    EXPECT_TRUE(unnamed.address->isEmpty());

    // With several addresses the first is taken and the others are dropped.
    service.addresses = {QByteArray("first"), QByteArray("second")};
    CastingDevice named =
        CastingDevice::fromService(service, {{QStringLiteral("id"), QStringLiteral("abc")},
                                             {QStringLiteral("fn"), QStringLiteral("Den")}});
    EXPECT_EQ(named.name, QStringLiteral("Den"));
    EXPECT_EQ(named.address, QByteArray("first"));
    EXPECT_EQ(named.port, 8009);
    EXPECT_EQ(named.description(),
              QStringLiteral("CastDevice(id: abc, name: Den, brand:Google, hostName:abc.local"));

    // A copy is independent: renaming it must leave the original's name alone.
    CastingDevice copy = named;
    copy.name = QStringLiteral("Other");
    EXPECT_EQ(named.name, QStringLiteral("Den"));
}

TEST(PropertyPrinter, IndentsNestedValues) {
    EXPECT_EQ(PropertyPrinter().description(), QStringLiteral("{ \n}"));
    PropertyPrinter printer;
    printer.add(QStringLiteral("text"), QStringLiteral("a\nb"));
    printer.add(QStringLiteral("absent"), std::nullopt);
    const QString text = printer.description();
    // Continuation lines of a value get one tab more than its key, so "a\nb" puts b behind two
    // tabs. Each entry ends in a space before the newline.
    EXPECT_TRUE(text.contains(QStringLiteral("\ttext = a\n\t\tb \n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\tabsent = nil \n")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("{ \n")));
    EXPECT_TRUE(text.endsWith(QLatin1Char('}')));
}

TEST(UPnPArchivable, RoundTripsThroughItsKeyedForm) {
    const UPnPArchivableAnnex annex(QStringLiteral("uuid:1::urn:a:device:b:1"),
                                    QUrl(QStringLiteral("http://h/d.xml")),
                                    {{QStringLiteral("room"), QStringLiteral("den")}});
    // Decoding returns an optional, and each field is compared by itself so that a failure names
    // the field that was lost.
    const auto decoded = UPnPArchivableAnnex::decode(annex.encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->usn, annex.usn);
    EXPECT_EQ(decoded->descriptionURL, annex.descriptionURL);
    EXPECT_EQ(decoded->customMetadata, annex.customMetadata);

    const UPnPArchivable base(annex.usn, annex.descriptionURL);
    // The base form has no custom metadata, so the derived type refuses it while the base type
    // accepts it.
    EXPECT_FALSE(UPnPArchivableAnnex::decode(base.encode()));
    EXPECT_TRUE(UPnPArchivable::decode(base.encode()));
    QVariantMap wrong = base.encode();
    // The text is a well-formed address, but it is stored as a string and not as a QUrl. Decoding
    // checks the stored type and does not convert.
    wrong.insert(QStringLiteral("descriptionURL"), QStringLiteral("http://h/d.xml"));
    EXPECT_FALSE(UPnPArchivable::decode(wrong));
}
