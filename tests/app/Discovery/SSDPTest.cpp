/*
 * Tests SSDP discovery in layers: the text of a search request, the parsing and filtering of
 * single datagrams, a start that cannot bind, and the adapter that turns discoveries and removals
 * into lists. Datagrams are handed straight to the explorer's static functions, and the adapter is
 * driven by calling its explorer callbacks directly, so no device has to answer. Recorder stores
 * what the delegates are told. Checks on delegate reports come after settle(), which lets queued
 * calls run first.
 */
#include "app/Discovery/SSDP/SSDPDiscoveryAdapter.h"
#include "app/Discovery/SSDP/SSDPExplorer.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Serves as delegate for the explorer and for the adapter. Errors from either land in the same
// list, so a test that attaches it to one object knows the source.
struct Recorder : SSDPExplorerDelegate, SSDPDiscoveryAdapterDelegate {
    QList<SSDPDiscovery> discovered, removed;
    QList<discovery::Error> errors;
    QList<QList<SSDPDiscovery>> lists;

    void explorerDidDiscover(SSDPExplorer&, const SSDPDiscovery& d) override { discovered.append(d); }
    void explorerDidRemove(SSDPExplorer&, const SSDPDiscovery& d) override { removed.append(d); }
    void explorerDidFailWithError(SSDPExplorer&, const discovery::Error& e) override { errors.append(e); }
    void adapterDidUpdateDiscoveries(SSDPDiscoveryAdapter&, const QList<SSDPDiscovery>& l) override {
        lists.append(l);
    }
    void adapterDidFailWithError(SSDPDiscoveryAdapter&, const discovery::Error& e) override {
        errors.append(e);
    }
};

// Handles pending events without blocking. Several passes leave room for a handler that queues
// further work, which also makes a check that nothing arrived meaningful.
void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

const char* const transportUSN = "uuid:r1::urn:schemas-upnp-org:service:AVTransport:1";

// Each header passed in must end with its own CRLF; the one appended here then forms the blank
// line that closes the message.
QByteArray response(const QByteArray& startLine, const QByteArray& headers) {
    return startLine + "\r\n" + headers + "\r\n";
}

} // namespace

TEST(SSDPExplorer, SearchRequestHasTheHeadersInOrder) {
    const QByteArray request = SSDPExplorer::searchRequest(
        *SSDPType::fromRawValue(QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1")));
    // Splitting at the line feed leaves the carriage return on each line, so the comparisons below
    // check the CRLF endings as well.
    const QList<QByteArray> lines = request.split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.at(0), "M-SEARCH * HTTP/1.1\r");
    EXPECT_EQ(lines.at(1), "HOST: 239.255.255.250:1900\r");
    EXPECT_EQ(lines.at(2), "MAN: \"ssdp:discover\"\r");
    EXPECT_EQ(lines.at(3), "ST: urn:schemas-upnp-org:service:AVTransport:1\r");
    EXPECT_EQ(lines.at(4), "MX: 3\r");
    EXPECT_TRUE(lines.at(5).startsWith("USER-AGENT: "));
    // The closing blank line ends the header block; a request without it would be incomplete.
    EXPECT_TRUE(request.endsWith("\r\n\r\n"));
}

TEST(SSDPExplorer, ParsesAndFiltersDatagrams) {
    // The discovered and removed fields are 0 or 1, as one datagram yields at most one result. A
    // null location means that the URL is not compared, not that it must be missing.
    struct Case {
        const char* name;
        QByteArray datagram;
        QList<const char*> searched;
        int discovered;
        int removed;
        const char* location;
    };
    const QByteArray usn = QByteArray("USN: ") + transportUSN + "\r\n";
    const QByteArray st = "ST: urn:schemas-upnp-org:service:AVTransport:1\r\n";
    const QByteArray nt = "NT: urn:schemas-upnp-org:service:AVTransport:1\r\n";
    const QByteArray location = "LOCATION: http://10.0.0.5:49494/description.xml\r\n";
    const QList<Case> cases{
        {"search response",
         response("HTTP/1.1 200 OK", "EXT:\r\n" + location + st + usn),
         {"ssdp:all"},
         1,
         0,
         "http://10.0.0.5:49494/description.xml"},
        {"lower-case start line",
         response("http/1.1 200 ok", location + st + usn),
         {"ssdp:all"},
         0,
         0,
         nullptr},
        {"alive",
         response("NOTIFY * HTTP/1.1", "NTS: ssdp:alive\r\n" + location + nt + usn),
         {"ssdp:all"},
         1,
         0,
         nullptr},
        {"update",
         response("NOTIFY * HTTP/1.1", "NTS: ssdp:update\r\n" + location + nt + usn),
         {"ssdp:all"},
         1,
         0,
         nullptr},
        {"other type searched",
         response("NOTIFY * HTTP/1.1", "NTS: ssdp:alive\r\n" + location + nt + usn),
         {"urn:schemas-upnp-org:device:MediaRenderer:1"},
         0,
         0,
         nullptr},
        {"ST wins over NT",
         response("HTTP/1.1 200 OK", location + "NT: urn:x:device:y:1\r\n" + st + usn),
         {"urn:schemas-upnp-org:service:AVTransport:1"},
         1,
         0,
         nullptr},
        {"header names in any case",
         response("HTTP/1.1 200 OK", "location: http://h/d.xml\r\n" + st + "Usn: " + transportUSN + "\r\n"),
         {"ssdp:all"},
         1,
         0,
         "http://h/d.xml"},
        {"byebye",
         response("NOTIFY * HTTP/1.1", "HOST: 239.255.255.250:1900\r\nNTS: ssdp:byebye\r\n" + nt + usn),
         {"ssdp:all"},
         0,
         1,
         "http://239.255.255.250:1900"},
        {"byebye without host",
         response("NOTIFY * HTTP/1.1", "NTS: ssdp:byebye\r\n" + location + nt + usn),
         {"ssdp:all"},
         0,
         0,
         nullptr},
        {"another control point's search",
         response("M-SEARCH * HTTP/1.1", "HOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\n" + st),
         {"ssdp:all"},
         0,
         0,
         nullptr},
        {"later location wins",
         response("HTTP/1.1 200 OK", location + "LOCATION: http://second/d.xml\r\n" + st + usn),
         {"ssdp:all"},
         1,
         0,
         "http://second/d.xml"},
        {"no usn", response("HTTP/1.1 200 OK", location + st), {"ssdp:all"}, 0, 0, nullptr},
        {"usn without uuid",
         response("HTTP/1.1 200 OK", location + st + "USN: nothing\r\n"),
         {"ssdp:all"},
         0,
         0,
         nullptr},
        {"nothing searched", response("HTTP/1.1 200 OK", location + st + usn), {}, 0, 0, nullptr},
        {"not UTF-8",
         response("HTTP/1.1 200 OK", location + st + usn + "X-Junk: \xff\xfe\r\n"),
         {"ssdp:all"},
         0,
         0,
         nullptr},
        {"empty", QByteArray(), {"ssdp:all"}, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list of searched types matches nothing; it does not stand for everything, which
        // is what ssdp:all is for.
        QList<SSDPType> types;
        for (const char* text : c.searched)
            types.append(*SSDPType::fromRawValue(QString::fromLatin1(text)));
        // A datagram can drop out at two stages: it may not parse into a message, or the message
        // may lack a usable USN or URL or be of a type not searched for. Both end in an empty
        // result.
        const auto message = SSDPExplorer::parseDatagram(c.datagram);
        const auto found = message ? SSDPExplorer::discoveryFromMessage(*message, types) : std::nullopt;
        // discoveryFromMessage also returns an entry for a byebye, so the message kind decides
        // which count it belongs to. The "byebye" row has found set and removal true, giving 0
        // discovered and 1 removed.
        const bool removal = message && message->kind == SSDPMessageKind::byebye;
        EXPECT_EQ(found && !removal ? 1 : 0, c.discovered);
        EXPECT_EQ(found && removal ? 1 : 0, c.removed);
        if (found && c.location) {
            EXPECT_EQ(found->descriptionURL.toString(), QLatin1String(c.location));
        }
        if (found) {
            EXPECT_EQ(found->usn.rawValue(), QLatin1String(transportUSN));
        }
    }
}

TEST(SSDPExplorer, EmptyHeaderValuesAreNoHeaders) {
    // EXT arrives with no value and is left out of the map, so a lookup cannot tell it from a
    // header that was never sent. Keys are stored in lower case, hence "ext" and "st".
    const auto message = SSDPExplorer::parseDatagram("HTTP/1.1 200 OK\r\nEXT:\r\nST: ssdp:all\r\n\r\n");
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->headers.contains(QStringLiteral("ext")));
    EXPECT_EQ(message->headers.value(QStringLiteral("st")), QStringLiteral("ssdp:all"));
}

TEST(SSDPExplorer, FailedBindLeavesNoSocketAndSendsNothing) {
    SSDPExplorer explorer;
    Recorder recorder;
    explorer.setDelegate(&recorder);
    // Naming an interface that does not exist makes the bind fail without depending on which ports
    // are free on the machine.
    const auto error = explorer.start({SSDPType::all()}, QStringLiteral("no-such-interface0"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), QStringLiteral("Could not bind socket to port"));
    // After the failure the explorer is back in its idle state, with neither sockets nor the types
    // it was asked to search for.
    EXPECT_FALSE(explorer.hasSockets());
    EXPECT_TRUE(explorer.types().isEmpty());
    // The error was already returned by start(). Running the event loop shows that the delegate is
    // not told of it a second time.
    settle();
    EXPECT_TRUE(recorder.errors.isEmpty());
}

TEST(SSDPDiscoveryAdapter, KeepsOneEntryPerServiceAndReportsEveryChange) {
    SSDPExplorerDiscoveryAdapter adapter;
    Recorder recorder;
    adapter.setDelegate(&recorder);
    const auto usn = *UniqueServiceName::fromRawValue(QString::fromLatin1(transportUSN));
    const auto other = *UniqueServiceName::fromRawValue(QStringLiteral("uuid:other::urn:a:device:b:1"));
    const SSDPType type =
        *SSDPType::fromRawValue(QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1"));
    // Both announcements carry the same USN, so the second replaces the first. Two lists are
    // reported, and the last holds one entry with the new URL.
    adapter.explorerDidDiscover(adapter.explorer(), {usn, QUrl(QStringLiteral("http://first/")), type});
    adapter.explorerDidDiscover(adapter.explorer(), {usn, QUrl(QStringLiteral("http://second/")), type});
    settle();
    ASSERT_EQ(recorder.lists.size(), 2);
    ASSERT_EQ(recorder.lists.at(1).size(), 1);
    EXPECT_EQ(recorder.lists.at(1).first().descriptionURL, QUrl(QStringLiteral("http://second/")));

    // Removing a service that was never listed changes nothing and so reports nothing; the count
    // stays at 2.
    adapter.explorerDidRemove(adapter.explorer(), {other, QUrl(), type});
    settle();
    EXPECT_EQ(recorder.lists.size(), 2);
    // Three changes follow without a settle() between them, and each must keep its own snapshot:
    // empty after the removal, one entry after the new discovery, empty again after stop(). With
    // the two earlier lists that makes 5.
    adapter.explorerDidRemove(adapter.explorer(), {usn, QUrl(), type});
    adapter.explorerDidDiscover(adapter.explorer(), {other, QUrl(QStringLiteral("http://o/")), type});
    adapter.stop();
    EXPECT_FALSE(adapter.running());
    settle();
    ASSERT_EQ(recorder.lists.size(), 5);
    EXPECT_TRUE(recorder.lists.at(2).isEmpty());
    EXPECT_EQ(recorder.lists.at(3).size(), 1);
    EXPECT_TRUE(recorder.lists.at(4).isEmpty());
}

TEST(SSDPDiscoveryAdapter, ParsesItsTargetsAndReportsAFailedStartOnce) {
    const QList<SSDPType> types = SSDPExplorerDiscoveryAdapter::parseTypes(
        {QStringLiteral("ssdp:all"), QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1"),
         QStringLiteral("nonsense")});
    // Text that is no SSDP type is dropped without failing the rest. The order of the result is
    // not relied on, so the kinds are looked up rather than compared by position.
    ASSERT_EQ(types.size(), 2);
    QList<SSDPType::Kind> kinds{types.at(0).kind(), types.at(1).kind()};
    EXPECT_TRUE(kinds.contains(SSDPType::Kind::all));
    EXPECT_TRUE(kinds.contains(SSDPType::Kind::service));

    SSDPExplorerDiscoveryAdapter adapter;
    Recorder recorder;
    adapter.setDelegate(&recorder);
    EXPECT_EQ(adapter.nic(), QStringLiteral("en0"));
    // The interface and the types are set before restart(), which uses both to open the search.
    adapter.setNic(QStringLiteral("no-such-interface0"));
    adapter.setRawSSDPTypes({QStringLiteral("ssdp:all")});
    adapter.restart();
    EXPECT_FALSE(adapter.running());
    settle();
    // Unlike the explorer, whose start() returns the error, the adapter passes a failed start to
    // its delegate, and does so exactly once.
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_EQ(recorder.errors.first().localizedDescription(),
              QStringLiteral("Could not bind socket to port"));
}
