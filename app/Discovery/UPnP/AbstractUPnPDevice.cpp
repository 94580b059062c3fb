/*
 * Fills a device's fields from its description XML, finds its services and prints it. load() lets
 * a parser read the XML and copies the resulting record into the public fields, and baseURL()
 * later prefers the address found there. service() joins the device's uuid with a service type and
 * asks the weakly held service source for the match.
 */
#include "app/Discovery/UPnP/AbstractUPnPDevice.h"

#include "app/Discovery/UPnP/AbstractUPnPService.h"
#include "app/Discovery/UPnP/PropertyPrinter.h"
#include "app/Discovery/UPnP/UPnPDeviceParser.h"

namespace {

// Trims trailing zeros but leaves one digit after the point: 48 is first written 48.000000 and
// ends as 48.0, while 0.5 stays 0.5.
QString decimal(double value) {
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    return text;
}

std::optional<QString> urlText(const std::optional<QUrl>& url) {
    return url ? std::optional<QString>(url->toString()) : std::nullopt;
}

} // namespace

// A 48 by 48 icon reads "icon.png (image/png:48.0x48.0)"; the colour depth is left out.
QString AbstractUPnPDevice::IconDescription::description() const {
    return relativeURL.toString() + QStringLiteral(" (") + mimeType + QLatin1Char(':') +
           decimal(size.width()) + QLatin1Char('x') + decimal(size.height()) + QLatin1Char(')');
}

bool AbstractUPnPDevice::load(const QByteArray& descriptionXML) {
    UPnPDeviceParser parser(*this, descriptionXML);
    const Result<UPnPDeviceParser::ParserUPnPDevice> parsed = parser.parse();
    const QString unknown = QStringLiteral("Unknown");
    // A description that cannot be parsed does not make construction fail: the device is still
    // built, with these three names "Unknown" and its other description fields left unset.
    if (!parsed.isSuccess()) {
        friendlyName = manufacturer = modelName = unknown;
        return true;
    }
    const UPnPDeviceParser::ParserUPnPDevice& record = parsed.value();
    if (record.baseURL)
        m_baseURLFromXML = record.baseURL;
    friendlyName = record.friendlyName.value_or(unknown);
    manufacturer = record.manufacturer.value_or(unknown);
    modelName = record.modelName.value_or(unknown);
    // From here on a missing element stays nullopt, unlike the three names above.
    manufacturerURL = record.manufacturerURL;
    modelDescription = record.modelDescription;
    modelNumber = record.modelNumber;
    modelURL = record.modelURL;
    serialNumber = record.serialNumber;
    iconDescriptions = record.iconDescriptions;
    return true;
}

std::optional<QUrl> AbstractUPnPDevice::baseURL() const {
    if (m_baseURLFromXML)
        return m_baseURLFromXML;
    return AbstractUPnP::baseURL();
}

std::shared_ptr<AbstractUPnPService> AbstractUPnPDevice::service(const QString& urn) const {
    // The strong pointer keeps the source alive during the lookup; it is null when no source was
    // set or the source is gone.
    const std::shared_ptr<UPnPServiceSource> source = serviceSource();
    if (!source)
        return nullptr;
    // A service is looked up under the device's own uuid plus the requested URN; a pair that forms
    // no valid name gives null.
    const std::optional<UniqueServiceName> usn = UniqueServiceName::fromUuid(uuid(), urn);
    if (!usn)
        return nullptr;
    return source->serviceForUSN(*usn);
}

QString AbstractUPnPDevice::description() const {
    PropertyPrinter printer;
    printer.add(className(), AbstractUPnP::description());
    printer.add(QStringLiteral("deviceType"), deviceType());
    printer.add(QStringLiteral("udn"), udn());
    printer.add(QStringLiteral("friendlyName"), friendlyName);
    printer.add(QStringLiteral("manufacturer"), manufacturer);
    printer.add(QStringLiteral("manufacturerURL"), urlText(manufacturerURL));
    printer.add(QStringLiteral("modelDescription"), modelDescription);
    printer.add(QStringLiteral("modelName"), modelName);
    printer.add(QStringLiteral("modelNumber"), modelNumber);
    printer.add(QStringLiteral("modelURL"), urlText(modelURL));
    printer.add(QStringLiteral("serialNumber"), serialNumber);
    // Stays nullopt when the device has no icon list, which keeps that case apart from a list that
    // is empty.
    std::optional<QStringList> icons;
    if (iconDescriptions) {
        icons.emplace();
        for (const IconDescription& icon : *iconDescriptions)
            icons->append(icon.description());
    }
    printer.addPrintableArray(QStringLiteral("iconDescriptions"), icons);
    return printer.description();
}
