// libFuzzer entry over everything in discovery that reads a stranger's bytes. The first byte
// picks the reader; the rest is the datagram or document.
#include "app/Discovery/Roku/KelvraRokuSSDP.h"
#include "app/Discovery/SOAP/SOAPResponseSerializer.h"
#include "app/Discovery/SSDP/SSDPExplorer.h"
#include "app/Discovery/UPnP/AbstractUPnPService.h"
#include "app/Discovery/UPnP/MediaRenderer1Device.h"

#include <cstddef>
#include <cstdint>

// The empty input is turned away first, because the selection below reads data[0].
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The bytes are copied, so the readers cannot touch the fuzzer's buffer. An input of one byte
    // tests its reader with an empty document.
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    // These are static so that they are parsed once and not on every run.
    static const auto renderer = *UniqueServiceName::fromRawValue(
        QStringLiteral("uuid:1::urn:schemas-upnp-org:device:MediaRenderer:1"));
    static const auto transport = *UniqueServiceName::fromRawValue(
        QStringLiteral("uuid:1::urn:schemas-upnp-org:service:AVTransport:1"));
    static const QUrl url(QStringLiteral("http://127.0.0.1:1/description.xml"));
    switch (data[0] % 6) {
    case 0:
        if (const auto message = SSDPExplorer::parseDatagram(input))
            SSDPExplorer::discoveryFromMessage(*message, {SSDPType::all()});
        break;
    case 1:
        KelvraRokuSSDP::dialURLFromAnswer(QString::fromUtf8(input));
        break;
    case 2:
        // Building the description as well takes the parsed fields through the formatting code.
        if (const auto device = makeUPnPObject<MediaRenderer1Device>(renderer, url, input))
            (void)device->description();
        break;
    case 3:
        if (const auto service = makeUPnPObject<AbstractUPnPService>(transport, url, input))
            (void)service->description();
        break;
    case 4:
        // The selecting byte also sets the status through bit 0x40: 4 gives a 500 and the fault
        // path, while 64, which also leaves remainder 4, gives a 200.
        SOAPResponseSerializer::readResponse({data[0] & 0x40 ? 200 : 500, "text/xml", input});
        break;
    default:
        KelvraRokuSSDP::deviceEntries(input);
        break;
    }
    return 0;
}
