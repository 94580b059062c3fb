/*
 * Registers callbacks for element paths in the constructor, then lets parse() run the XML through
 * them. An opening device element pushes a record, texts and icons fill the record on top, and the
 * closing tag pops it and keeps it if its UDN matches. The URLBase text is held apart and joined
 * to the kept record at the end. The callbacks capture this, so the parser must stay at its
 * address, and the device passed in must outlive it.
 */
#include "app/Discovery/UPnP/UPnPDeviceParser.h"

namespace discovery {

// Strict mode refuses malformed text instead of repairing it, so a bad URL ends up as an absent
// field.
std::optional<QUrl> urlFromText(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || text.isEmpty())
        return std::nullopt;
    return url;
}

// Surrounding white space is accepted, trailing text is not: " 48 " gives 48, while "48px" gives
// nothing.
std::optional<int> integerFromText(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace discovery

UPnPDeviceParser::UPnPDeviceParser(const AbstractUPnPDevice& upnpDevice, QByteArray descriptionXML)
    : AbstractSAXXMLParser(false)
    , m_upnpDevice(upnpDevice)
    , m_descriptionXML(std::move(descriptionXML)) {
    using Observation = SAXXMLParserElementObservation;
    // Builds a setter for one member of the top record from a pointer to that member. With no
    // device open, top() is null and the text is ignored.
    const auto text = [this](auto field) {
        return [this, field](const QString&, const QString& value) {
            if (ParserUPnPDevice* top = m_deviceStack.top())
                top->*field = value;
        };
    };
    const auto url = [this](auto field) {
        return [this, field](const QString&, const QString& value) {
            if (ParserUPnPDevice* top = m_deviceStack.top())
                top->*field = discovery::urlFromText(value);
        };
    };
    const auto number = [this](auto field) {
        return [this, field](const QString&, const QString& value) {
            ParserUPnPDevice* top = m_deviceStack.top();
            if (!top || !top->currentIconDescription)
                return;
            // Unreadable text leaves the field as it was; if it stays empty, the icon is dropped
            // when its element closes.
            if (const std::optional<int> parsed = discovery::integerFromText(value))
                (*top->currentIconDescription).*field = parsed;
        };
    };
    const auto deviceStart = [this](const QString&, const QHash<QString, QString>&) {
        m_deviceStack.push(ParserUPnPDevice());
    };
    const auto deviceEnd = [this](const QString&) {
        ParserUPnPDevice* top = m_deviceStack.top();
        if (!top)
            return;
        // The record is moved out before the pop, since top points into the stack and is not valid
        // afterwards.
        ParserUPnPDevice closed = std::move(*top);
        m_deviceStack.pop();
        // The UDN must equal the uuid exactly, and a device without a UDN is discarded. Should
        // several match, the one that closes last replaces the others.
        if (closed.udn && *closed.udn == m_upnpDevice.uuid())
            m_foundDevice = std::move(closed);
    };
    const QString any = QStringLiteral("*");
    const QString device = QStringLiteral("device");
    const QString icon = QStringLiteral("icon");

    addElementObservation(Observation(
        {QStringLiteral("root"), QStringLiteral("URLBase")}, {}, {},
        [this](const QString&, const QString& value) { m_baseURL = discovery::urlFromText(value); }));
    addElementObservation(Observation({QStringLiteral("root"), device}, deviceStart, deviceEnd));
    // Embedded devices share the handlers of the root device, so pushes and pops stay paired at
    // any depth. While an embedded device is open its texts go to its own record, and the parent
    // is on top again after it closes.
    addElementObservation(
        Observation({any, device, QStringLiteral("deviceList"), device}, deviceStart, deviceEnd));
    addElementObservation(
        Observation({any, device, QStringLiteral("UDN")}, {}, {}, text(&ParserUPnPDevice::udn)));
    addElementObservation(Observation({any, device, QStringLiteral("friendlyName")}, {}, {},
                                      text(&ParserUPnPDevice::friendlyName)));
    addElementObservation(Observation({any, device, QStringLiteral("modelDescription")}, {}, {},
                                      text(&ParserUPnPDevice::modelDescription)));
    addElementObservation(
        Observation({any, device, QStringLiteral("modelName")}, {}, {}, text(&ParserUPnPDevice::modelName)));
    addElementObservation(Observation({any, device, QStringLiteral("modelNumber")}, {}, {},
                                      text(&ParserUPnPDevice::modelNumber)));
    addElementObservation(
        Observation({any, device, QStringLiteral("modelURL")}, {}, {}, url(&ParserUPnPDevice::modelURL)));
    addElementObservation(Observation({any, device, QStringLiteral("serialNumber")}, {}, {},
                                      text(&ParserUPnPDevice::serialNumber)));
    addElementObservation(Observation({any, device, QStringLiteral("manufacturer")}, {}, {},
                                      text(&ParserUPnPDevice::manufacturer)));
    addElementObservation(Observation({any, device, QStringLiteral("manufacturerURL")}, {}, {},
                                      url(&ParserUPnPDevice::manufacturerURL)));
    addElementObservation(Observation(
        {any, icon},
        [this](const QString&, const QHash<QString, QString>&) {
            // A fresh record for each icon keeps values of an earlier one from leaking into it.
            if (ParserUPnPDevice* top = m_deviceStack.top())
                top->currentIconDescription = ParserIconDescription();
        },
        [this](const QString&) {
            ParserUPnPDevice* top = m_deviceStack.top();
            if (!top || !top->currentIconDescription)
                return;
            const ParserIconDescription& icon = *top->currentIconDescription;
            // An icon is kept only when all five values were read: one with width 48, height 48, a
            // MIME type and a URL but no depth is left out.
            if (icon.relativeURL && icon.width && icon.height && icon.depth && icon.mimeType)
                top->iconDescriptions.append(AbstractUPnPDevice::IconDescription(
                    *icon.relativeURL, QSizeF(*icon.width, *icon.height), *icon.depth, *icon.mimeType));
            // Without an open icon record, the icon field handlers ignore further text.
            top->currentIconDescription.reset();
        }));
    addElementObservation(Observation({any, icon, QStringLiteral("mimetype")}, {}, {},
                                      [this](const QString&, const QString& value) {
                                          ParserUPnPDevice* top = m_deviceStack.top();
                                          if (top && top->currentIconDescription)
                                              top->currentIconDescription->mimeType = value;
                                      }));
    addElementObservation(
        Observation({any, icon, QStringLiteral("width")}, {}, {}, number(&ParserIconDescription::width)));
    addElementObservation(
        Observation({any, icon, QStringLiteral("height")}, {}, {}, number(&ParserIconDescription::height)));
    addElementObservation(
        Observation({any, icon, QStringLiteral("depth")}, {}, {}, number(&ParserIconDescription::depth)));
    addElementObservation(
        Observation({any, icon, QStringLiteral("url")}, {}, {}, [this](const QString&, const QString& value) {
            ParserUPnPDevice* top = m_deviceStack.top();
            if (!top || !top->currentIconDescription)
                return;
            // One leading slash is removed, so /icons/a.png is stored as icons/a.png, a path
            // relative to the base.
            const QString path = value.startsWith(QLatin1Char('/')) ? value.mid(1) : value;
            top->currentIconDescription->relativeURL = discovery::urlFromText(path);
        }));
}

Result<UPnPDeviceParser::ParserUPnPDevice> UPnPDeviceParser::parse() {
    if (const std::optional<discovery::Error> error = AbstractSAXXMLParser::parse(m_descriptionXML))
        return Result<ParserUPnPDevice>::failure(*error);
    // Well-formed XML without a matching device is a failure too.
    if (!m_foundDevice)
        return Result<ParserUPnPDevice>::failure(makeError(QStringLiteral("Parser error")));
    // Copied after the whole document was read, so it does not matter whether URLBase stands
    // before or after the device.
    m_foundDevice->baseURL = m_baseURL;
    return Result<ParserUPnPDevice>::success(*m_foundDevice);
}
