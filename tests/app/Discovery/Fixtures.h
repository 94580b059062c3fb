/*
 * Builds UPnP XML documents as byte arrays, so that parser tests and loopback tests work from the
 * same known devices. One holds a tree of devices, one a single renderer whose identity the caller
 * can choose, and one a service's action list. The identifiers, paths and listed actions are
 * repeated as literals in the tests, so a change here has to be made there too.
 */
#pragma once

#include <QByteArray>

/// Description documents shaped like those of real renderers.
namespace fixtures {

/// A root renderer with an embedded renderer; both list an AV transport service.
inline QByteArray embeddedRendererDescription() {
    // Empty lines come before the XML declaration, which strict XML does not allow, so a reader
    // has to drop them first. The icons differ on purpose: one is complete, one has no depth, and
    // one has a width that is no number. The paths differ too: against the base path /base/,
    // embedded/scpd.xml resolves to /base/embedded/scpd.xml, while /embedded/control replaces the
    // whole path.
    return R"(

<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
  <specVersion><major>1</major><minor>0</minor></specVersion>
  <URLBase>http://192.0.2.7:8080/base/</URLBase>
  <device>
    <deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType>
    <friendlyName>Root Renderer</friendlyName>
    <manufacturer>Root Maker</manufacturer>
    <modelName>Root Model</modelName>
    <UDN>uuid:root-0001</UDN>
    <serviceList>
      <service>
        <serviceType>urn:schemas-upnp-org:service:AVTransport:1</serviceType>
        <serviceId>urn:upnp-org:serviceId:RootTransport</serviceId>
        <SCPDURL>/root/scpd.xml</SCPDURL>
        <controlURL>/root/control</controlURL>
        <eventSubURL>/root/event</eventSubURL>
      </service>
    </serviceList>
    <deviceList>
      <device>
        <deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType>
        <friendlyName>Embedded Renderer</friendlyName>
        <manufacturer>Embedded Maker</manufacturer>
        <modelName>Embedded Model</modelName>
        <modelURL>http://example.com/model</modelURL>
        <UDN>uuid:embedded-0002</UDN>
        <iconList>
          <icon><mimetype>image/png</mimetype><width>48</width><height>32</height><depth>24</depth><url>//icon-a.png</url></icon>
          <icon><mimetype>image/png</mimetype><width>64</width><height>64</height><url>/no-depth.png</url></icon>
          <icon><mimetype>image/png</mimetype><width>wide</width><height>64</height><depth>8</depth><url>/bad-width.png</url></icon>
        </iconList>
        <serviceList>
          <service>
            <serviceType>urn:schemas-upnp-org:service:AVTransport:1</serviceType>
            <serviceId>urn:upnp-org:serviceId:EmbeddedTransport</serviceId>
            <SCPDURL>embedded/scpd.xml</SCPDURL>
            <controlURL>/embedded/control</controlURL>
            <eventSubURL>/embedded/event</eventSubURL>
          </service>
        </serviceList>
      </device>
      <device>
        <deviceType>urn:schemas-upnp-org:device:Basic:1</deviceType>
        <UDN>uuid:basic-0003</UDN>
      </device>
    </deviceList>
  </device>
</root>
)";
}

/// One renderer with its AV transport service, control and description on relative paths.
inline QByteArray rendererDescription(const QByteArray& udn = "uuid:renderer-0001") {
    // The udn is pasted in unescaped, so it must be plain text without XML markup. There is no
    // URLBase, so by the UPnP rules the paths resolve against the address the document came from;
    // that lets a loopback server on a random port serve them.
    return QByteArray(R"(<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
  <device>
    <deviceType>urn:schemas-upnp-org:device:MediaRenderer:1</deviceType>
    <friendlyName>Kitchen Speaker</friendlyName>
    <manufacturer>Acme</manufacturer>
    <modelName>Speaker 2</modelName>
    <UDN>)")
        .append(udn)
        .append(R"(</UDN>
    <serviceList>
      <service>
        <serviceType>urn:schemas-upnp-org:service:AVTransport:1</serviceType>
        <serviceId>urn:upnp-org:serviceId:AVTransport</serviceId>
        <SCPDURL>/scpd.xml</SCPDURL>
        <controlURL>/control</controlURL>
        <eventSubURL>/event</eventSubURL>
      </service>
    </serviceList>
  </device>
</root>
)");
}

/// A service description that lists Play and Stop only.
inline QByteArray transportDescription() {
    // Pause and Record are left out, and the test that expects Pause to be refused depends on
    // that.
    return R"(<?xml version="1.0"?>
<scpd xmlns="urn:schemas-upnp-org:service-1-0">
  <actionList>
    <action><name>Play</name></action>
    <action><name>Stop</name></action>
  </actionList>
</scpd>
)";
}

} // namespace fixtures
