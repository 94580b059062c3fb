// Bounded mutation runs over everything that reads a stranger's bytes: none may crash or hang.
#include "Fixtures.h"
#include "app/Discovery/Roku/KelvraRokuSSDP.h"
#include "app/Discovery/SOAP/SOAPResponseSerializer.h"
#include "app/Discovery/SSDP/SSDPExplorer.h"
#include "app/Discovery/UPnP/AbstractUPnPService.h"
#include "app/Discovery/UPnP/MediaRenderer1Device.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Applies a few random edits to its own copy of the input, so the caller's seed stays intact. The
// result depends only on the input and the state of the generator, which is passed by reference
// and moves on with each draw.
QByteArray mutate(QByteArray input, QRandomGenerator& random) {
    // bounded(8) yields 0 to 7, so there are 1 to 8 edits.
    const int edits = 1 + int(random.bounded(8));
    // Pieces of syntax that the parsers look for; random single bytes would seldom form them. The
    // NUL is built by length, because a QByteArray made from the literal "\0" would be empty.
    static const QByteArray tokens[] = {"<",
                                        ">",
                                        "</",
                                        "&",
                                        "&amp;",
                                        "::",
                                        ":",
                                        "\r\n",
                                        "\n",
                                        "uuid:",
                                        "urn:",
                                        "<device>",
                                        "</device>",
                                        "<service>",
                                        "\xff",
                                        QByteArray(1, '\0'),
                                        "*",
                                        "<![CDATA[",
                                        "<!DOCTYPE x [<!ENTITY e \"e\">]>"};
    // Removal can empty the array, and then there is no valid position left to pick, so the loop
    // ends early.
    for (int i = 0; i < edits && !input.isEmpty(); ++i) {
        const qsizetype at = qsizetype(random.bounded(quint32(input.size())));
        switch (random.bounded(4)) {
        case 0:
            input[at] = char(random.bounded(256));
            break;
        // Removes 0 to 15 bytes; QByteArray cuts the length at the end of the data, so a position
        // near the end is fine.
        case 1:
            input.remove(at, qsizetype(random.bounded(16)));
            break;
        case 2:
            input.insert(at, tokens[random.bounded(quint32(std::size(tokens)))]);
            break;
        default:
            // Repeats up to 63 bytes in place, which gives doubled headers or nested and
            // unbalanced tags. mid() returns a separate array, so the insertion does not read from
            // the data it is moving.
            input.insert(at, input.mid(at, qsizetype(random.bounded(64))));
            break;
        }
    }
    return input;
}

} // namespace

// The fixed generator seed makes each run draw the same mutations, so a crash can be reproduced.
// There are no expectations: reaching the end is the pass.
TEST(Fuzz, DatagramParsersSurviveMutations) {
    QRandomGenerator random(1900);
    const QList<QByteArray> seeds{
        "HTTP/1.1 200 OK\r\nEXT:\r\nLOCATION: http://10.0.0.5:49494/d.xml\r\nST: ssdp:all\r\nUSN: "
        "uuid:1::urn:schemas-upnp-org:device:MediaRenderer:1\r\n\r\n",
        "NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nNTS: ssdp:byebye\r\nNT: upnp:rootdevice\r\nUSN: "
        "uuid:1::upnp:rootdevice\r\n\r\n",
    };
    const QList<SSDPType> searched{SSDPType::all()};
    for (int i = 0; i < 4000; ++i) {
        // Starts from an unedited seed each time, so damage does not build up over the rounds. The
        // two seeds take turns, 2000 rounds each.
        const QByteArray datagram = mutate(seeds.at(i % seeds.size()), random);
        if (const auto message = SSDPExplorer::parseDatagram(datagram))
            SSDPExplorer::discoveryFromMessage(*message, searched);
        // Gets the datagram whether or not it parsed above, since this reader works on the raw
        // text.
        KelvraRokuSSDP::dialURLFromAnswer(QString::fromUtf8(datagram));
    }
}

TEST(Fuzz, DescriptionParsersSurviveMutations) {
    QRandomGenerator random(49494);
    // Names the nested device of the first fixture, so a lookup has to go below the root. The
    // other two seeds do not contain this uuid, which covers the case of no match as well.
    const auto renderer = *UniqueServiceName::fromRawValue(
        QStringLiteral("uuid:embedded-0002::urn:schemas-upnp-org:device:MediaRenderer:1"));
    const auto transport = *UniqueServiceName::fromRawValue(
        QStringLiteral("uuid:embedded-0002::urn:schemas-upnp-org:service:AVTransport:1"));
    const QUrl url(QStringLiteral("http://127.0.0.1:1/d.xml"));
    const QList<QByteArray> seeds{fixtures::embeddedRendererDescription(), fixtures::rendererDescription(),
                                  fixtures::transportDescription()};
    for (int i = 0; i < 1500; ++i) {
        // Both object types are tried on each document, including the action list, which describes
        // no device at all.
        const QByteArray document = mutate(seeds.at(i % seeds.size()), random);
        if (const auto device = makeUPnPObject<MediaRenderer1Device>(renderer, url, document))
            (void)device->description();
        if (const auto service = makeUPnPObject<AbstractUPnPService>(transport, url, document))
            (void)service->description();
        KelvraRokuSSDP::deviceEntries(document);
        // The status alternates by round while the seeds rotate by three, so each seed meets both:
        // seed 0 gets 500 in round 0 and 200 in round 3.
        SOAPResponseSerializer::readResponse({i % 2 ? 200 : 500, "text/xml", document});
    }
}
