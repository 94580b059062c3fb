/*
 * Tests how UPnP objects are built from a unique service name, the URL of a description and the
 * document's bytes. makeUPnPObject gives back nothing when an object cannot be used, so each test
 * first checks that it got one. Devices are lenient and fill gaps with placeholders, while
 * services are refused when a URL is missing. The embedded renderer fixture holds a device inside
 * another, which shows whether values are taken from the device the name refers to.
 */
#include "Fixtures.h"
#include "app/Discovery/UPnP/AbstractUPnPService.h"
#include "app/Discovery/UPnP/MediaRenderer1Device.h"

#include <gtest/gtest.h>

namespace {

// The parsed result is dereferenced unchecked, so the text must be a valid unique service name.
UniqueServiceName usn(const char* text) {
    return *UniqueServiceName::fromRawValue(QString::fromLatin1(text));
}

// Has a path and a query so that the tests can see both being cut off when the base URL is derived
// from it.
const QUrl descriptionURL(QStringLiteral("http://192.0.2.7:49494/dev/description.xml?x=1"));

} // namespace

TEST(AbstractUPnP, NeedsAURNAndComparesByName) {
    // A root device name or a bare uuid carries no URN, and without one no object is made.
    EXPECT_FALSE(makeUPnPObject<AbstractUPnP>(usn("uuid:1::upnp:rootdevice"), descriptionURL, {}));
    EXPECT_FALSE(makeUPnPObject<AbstractUPnP>(usn("uuid:1"), descriptionURL, {}));
    const auto plain = makeUPnPObject<AbstractUPnP>(usn("uuid:1::urn:a:thing:b:1"), descriptionURL, {});
    ASSERT_TRUE(plain);
    // With no document to name another base, scheme, host and port of the description URL remain.
    EXPECT_EQ(plain->baseURL(), QUrl(QStringLiteral("http://192.0.2.7:49494/")));
    // Equality rests on the unique service name alone: another class and an unreadable document do
    // not matter. The comparison is case-sensitive, so urn:A differs from urn:a.
    const auto device =
        makeUPnPObject<AbstractUPnPDevice>(usn("uuid:1::urn:a:thing:b:1"), descriptionURL, "junk");
    const auto other = makeUPnPObject<AbstractUPnP>(usn("uuid:1::urn:A:thing:b:1"), descriptionURL, {});
    EXPECT_TRUE(*plain == *device);
    EXPECT_FALSE(*plain == *other);
}

TEST(AbstractUPnPDevice, ReadsTheDeviceWhoseUDNMatches) {
    const auto device = makeUPnPObject<MediaRenderer1Device>(
        usn("uuid:embedded-0002::urn:schemas-upnp-org:device:MediaRenderer:1"), descriptionURL,
        fixtures::embeddedRendererDescription());
    ASSERT_TRUE(device);
    EXPECT_EQ(device->friendlyName, QStringLiteral("Embedded Renderer"));
    EXPECT_EQ(device->manufacturer, QStringLiteral("Embedded Maker"));
    EXPECT_EQ(device->modelURL, QUrl(QStringLiteral("http://example.com/model")));
    // This base comes from the document: neither its port nor its path occurs in descriptionURL.
    EXPECT_EQ(device->baseURL(), QUrl(QStringLiteral("http://192.0.2.7:8080/base/")));
    ASSERT_TRUE(device->iconDescriptions);
    ASSERT_EQ(device->iconDescriptions->size(), 1);
    EXPECT_EQ(device->iconDescriptions->first().description(),
              QStringLiteral("/icon-a.png (image/png:48.0x32.0)"));
    // Building the device from its description does not attach a transport service to it.
    EXPECT_FALSE(device->avTransportService());

    const QString text = device->description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("{ \n\tMediaRenderer1Device = { \n\t\t")));
    EXPECT_EQ(text.count(QStringLiteral("MediaRenderer1Device = ")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("uuid = uuid:embedded-0002")));
}

TEST(AbstractUPnPDevice, FallsBackToUnknownForUnreadableDocuments) {
    // One document is no XML, the other is a proper description of a device with another uuid.
    // Both must still give a device, since the name and the URL are enough to list it.
    for (const QByteArray& document :
         {QByteArray("this is not XML"), fixtures::rendererDescription("uuid:else")}) {
        const auto device = makeUPnPObject<AbstractUPnPDevice>(
            usn("uuid:renderer-0001::urn:schemas-upnp-org:device:MediaRenderer:1"), descriptionURL, document);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->friendlyName, QStringLiteral("Unknown"));
        EXPECT_EQ(device->modelName, QStringLiteral("Unknown"));
        EXPECT_FALSE(device->iconDescriptions);
        EXPECT_EQ(device->baseURL(), QUrl(QStringLiteral("http://192.0.2.7:49494/")));
    }
}

TEST(AbstractUPnPService, PrefersTheServiceOfTheDeviceItBelongsTo) {
    // The embedded device's transport, not the root's, although both list the type.
    const auto embedded = makeUPnPObject<AbstractUPnPService>(
        usn("uuid:embedded-0002::urn:schemas-upnp-org:service:AVTransport:1"), descriptionURL,
        fixtures::embeddedRendererDescription());
    ASSERT_TRUE(embedded);
    EXPECT_EQ(embedded->serviceID, QStringLiteral("urn:upnp-org:serviceId:EmbeddedTransport"));
    EXPECT_EQ(embedded->deviceUSN()->rawValue(),
              QStringLiteral("uuid:embedded-0002::urn:schemas-upnp-org:device:MediaRenderer:1"));
    // The control URL sits at the root of the host while the service description keeps /base/, so
    // a change in how paths are joined to the base shows up in one of the two.
    EXPECT_EQ(embedded->controlURL(), QUrl(QStringLiteral("http://192.0.2.7:8080/embedded/control")));
    EXPECT_EQ(embedded->serviceDescriptionURL(),
              QUrl(QStringLiteral("http://192.0.2.7:8080/base/embedded/scpd.xml")));

    // Same document and same service type as above; the uuid alone selects the other service.
    const auto root =
        makeUPnPObject<AbstractUPnPService>(usn("uuid:root-0001::urn:schemas-upnp-org:service:AVTransport:1"),
                                            descriptionURL, fixtures::embeddedRendererDescription());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->serviceID, QStringLiteral("urn:upnp-org:serviceId:RootTransport"));

    // A uuid that names no device of the document keeps the last service and device type.
    const auto stranger =
        makeUPnPObject<AbstractUPnPService>(usn("uuid:other::urn:schemas-upnp-org:service:AVTransport:1"),
                                            descriptionURL, fixtures::embeddedRendererDescription());
    ASSERT_TRUE(stranger);
    EXPECT_EQ(stranger->serviceID, QStringLiteral("urn:upnp-org:serviceId:EmbeddedTransport"));
    // The device name is put together from two sources: the uuid that was asked for and the device
    // type kept from the document.
    EXPECT_EQ(stranger->deviceUSN()->rawValue(),
              QStringLiteral("uuid:other::urn:schemas-upnp-org:device:Basic:1"));
}

TEST(AbstractUPnPService, NeedsAllItsURLs) {
    QByteArray document = fixtures::rendererDescription();
    const auto complete = makeUPnPObject<AbstractUPnPService>(
        usn("uuid:renderer-0001::urn:schemas-upnp-org:service:AVTransport:1"), descriptionURL, document);
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->serviceDescriptionURL(), QUrl(QStringLiteral("http://192.0.2.7:49494/scpd.xml")));
    EXPECT_TRUE(complete->description().contains(QStringLiteral("AbstractUPnPService = ")));

    // replace() does nothing when the text is not found, so the fixture must contain exactly this
    // element for the check to mean anything.
    document.replace("<eventSubURL>/event</eventSubURL>", "");
    EXPECT_FALSE(makeUPnPObject<AbstractUPnPService>(
        usn("uuid:renderer-0001::urn:schemas-upnp-org:service:AVTransport:1"), descriptionURL, document));
    // The fixture is fetched anew here, so this refusal is due to the service type and not to the
    // element removed above.
    EXPECT_FALSE(makeUPnPObject<AbstractUPnPService>(
        usn("uuid:renderer-0001::urn:schemas-upnp-org:service:RenderingControl:1"), descriptionURL,
        fixtures::rendererDescription()));
}
