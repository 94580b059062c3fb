/*
 * Collects one service's record from a UPnP device description while the document streams past.
 * The constructor only installs callbacks; parse() runs the base parser, which fires them in
 * document order. A stack of open devices ties a service element to the device that lists it, so
 * that at the device's end its UDN can be compared with the service's uuid. The chosen record gets
 * its base URL and device name after the run.
 */
#include "app/Discovery/UPnP/UPnPServiceParser.h"

#include "app/Discovery/UPnP/AbstractUPnPService.h"
#include "app/Discovery/UPnP/UPnPDeviceParser.h"

// Passing false keeps namespace prefixes in element names, so the paths below match unprefixed
// tags only. The service is held by reference and read during and after the run, so it must
// outlive the parser.
UPnPServiceParser::UPnPServiceParser(const AbstractUPnPService& service, QByteArray descriptionXML)
    : AbstractSAXXMLParser(false)
    , m_upnpService(service)
    , m_descriptionXML(std::move(descriptionXML)) {
    using Observation = SAXXMLParserElementObservation;
    const QString any = QStringLiteral("*");
    const QString device = QStringLiteral("device");
    const QStringList servicePath{any, device, QStringLiteral("serviceList"), QStringLiteral("service")};
    // The member pointer picks the field to fill. An element without text never reaches the
    // callback, so an empty serviceId leaves its field unset.
    const auto text = [this, servicePath](const QString& name,
                                          std::optional<QString> ParserUPnPService::*member) {
        return Observation(servicePath + QStringList{name}, {}, {},
                           [this, member](const QString&, const QString& value) {
                               if (m_currentParserService)
                                   (*m_currentParserService).*member = value;
                           });
    };
    const auto url = [this, servicePath](const QString& name,
                                         std::optional<QUrl> ParserUPnPService::*member) {
        return Observation(servicePath + QStringList{name}, {}, {},
                           [this, member](const QString&, const QString& value) {
                               if (m_currentParserService)
                                   (*m_currentParserService).*member = discovery::urlFromText(value);
                           });
    };
    // Devices nest: once an embedded device is popped, the enclosing one is on top again and
    // receives the rest of its own children.
    const auto deviceStart = [this](const QString&, const QHash<QString, QString>&) {
        m_deviceStack.push(OpenDevice());
    };
    const auto deviceEnd = [this](const QString&) {
        OpenDevice* top = m_deviceStack.top();
        if (!top)
            return;
        // Decided at the device's end, so UDN, deviceType and serviceList may come in any order.
        // The record is copied out before the pop discards the entry.
        if (top->udn && *top->udn == m_upnpService.uuid() && top->matchedService)
            m_ownDeviceService.emplace(*top->matchedService, top->deviceType);
        m_deviceStack.pop();
    };

    addElementObservation(Observation(
        {QStringLiteral("root"), QStringLiteral("URLBase")}, {}, {},
        [this](const QString&, const QString& value) { m_baseURL = discovery::urlFromText(value); }));
    addElementObservation(Observation({QStringLiteral("root"), device}, deviceStart, deviceEnd));
    // Covers embedded devices at any depth. The shortest stack it matches has four elements,
    // root/device/deviceList/device, so the root device needs its own observation.
    addElementObservation(
        Observation({any, device, QStringLiteral("deviceList"), device}, deviceStart, deviceEnd));
    addElementObservation(Observation({any, device, QStringLiteral("deviceType")}, {}, {},
                                      [this](const QString&, const QString& value) {
                                          m_deviceType = value;
                                          if (OpenDevice* top = m_deviceStack.top())
                                              top->deviceType = value;
                                      }));
    addElementObservation(Observation({any, device, QStringLiteral("UDN")}, {}, {},
                                      [this](const QString&, const QString& value) {
                                          if (OpenDevice* top = m_deviceStack.top())
                                              top->udn = value;
                                      }));
    // A fresh record at each start keeps one service's fields from leaking into the next.
    addElementObservation(Observation(
        servicePath,
        [this](const QString&, const QHash<QString, QString>&) { m_currentParserService.emplace(); },
        [this](const QString&) {
            // Compared at the end tag, because serviceType is known only once the children have
            // been read.
            if (!m_currentParserService || m_currentParserService->serviceType != m_upnpService.urn())
                return;
            m_foundParserService = m_currentParserService;
            if (OpenDevice* top = m_deviceStack.top())
                top->matchedService = m_currentParserService;
        }));
    addElementObservation(text(QStringLiteral("serviceType"), &ParserUPnPService::serviceType));
    addElementObservation(text(QStringLiteral("serviceId"), &ParserUPnPService::serviceID));
    addElementObservation(url(QStringLiteral("SCPDURL"), &ParserUPnPService::relativeServiceDescriptionURL));
    addElementObservation(url(QStringLiteral("controlURL"), &ParserUPnPService::relativeControlURL));
    addElementObservation(url(QStringLiteral("eventSubURL"), &ParserUPnPService::relativeEventURL));
}

Result<UPnPServiceParser::ParserUPnPService> UPnPServiceParser::parse() {
    // The qualified call is needed because this class's parse() hides the base's.
    if (const std::optional<discovery::Error> error = AbstractSAXXMLParser::parse(m_descriptionXML))
        return Result<ParserUPnPService>::failure(*error);
    std::optional<ParserUPnPService> record = m_foundParserService;
    std::optional<QString> deviceType = m_deviceType;
    if (m_ownDeviceService) {
        record = m_ownDeviceService->first;
        deviceType = m_ownDeviceService->second;
    }
    if (!record)
        return Result<ParserUPnPService>::failure(makeError(QStringLiteral("Parser error")));
    // Filled in after the run, since URLBase may stand after the devices in the document.
    record->baseURL = m_baseURL;
    // For example, "uuid:1" and "urn:x" give the name "uuid:1::urn:x"; without a device type it
    // stays unset.
    if (deviceType)
        record->deviceUSN = UniqueServiceName::fromUuid(m_upnpService.uuid(), *deviceType);
    return Result<ParserUPnPService>::success(*record);
}
