#pragma once

#include "app/Discovery/UniqueServiceName.h"
#include "app/Discovery/XML/AbstractSAXXMLParser.h"

#include <QUrl>

class AbstractUPnPService;

/// Reads a device description and finds the service element of the service's type. When
/// several devices list that type, the one offered by the device whose UDN is the service's
/// uuid wins, so an embedded device is never mistaken for its neighbour; without such a
/// device, the last one in the document.
class UPnPServiceParser : public AbstractSAXXMLParser {
public:
    struct ParserUPnPService {
        std::optional<QUrl> baseURL;
        std::optional<QString> serviceType;
        std::optional<QString> serviceID;
        std::optional<QUrl> relativeServiceDescriptionURL;
        std::optional<QUrl> relativeControlURL;
        std::optional<QUrl> relativeEventURL;
        std::optional<UniqueServiceName> deviceUSN;
    };

    UPnPServiceParser(const AbstractUPnPService& service, QByteArray descriptionXML);
    Result<ParserUPnPService> parse();

private:
    struct OpenDevice {
        std::optional<QString> udn;
        std::optional<QString> deviceType;
        std::optional<ParserUPnPService> matchedService;
    };

    const AbstractUPnPService& m_upnpService;
    QByteArray m_descriptionXML;
    std::optional<QUrl> m_baseURL;
    std::optional<QString> m_deviceType;
    std::optional<ParserUPnPService> m_currentParserService;
    std::optional<ParserUPnPService> m_foundParserService;
    Stack<OpenDevice> m_deviceStack;
    std::optional<std::pair<ParserUPnPService, std::optional<QString>>> m_ownDeviceService;
};
