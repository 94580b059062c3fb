#pragma once

#include "app/Discovery/UPnP/AbstractUPnPDevice.h"
#include "app/Discovery/XML/AbstractSAXXMLParser.h"

/// Reads a device description and picks out the device element whose UDN is the device's
/// uuid. Texts and icons land in the innermost open device element.
class UPnPDeviceParser : public AbstractSAXXMLParser {
public:
    struct ParserIconDescription {
        std::optional<QUrl> relativeURL;
        std::optional<int> width;
        std::optional<int> height;
        std::optional<int> depth;
        std::optional<QString> mimeType;
    };

    struct ParserUPnPDevice {
        std::optional<QString> udn;
        std::optional<QUrl> baseURL;
        std::optional<QString> friendlyName;
        std::optional<QString> manufacturer;
        std::optional<QUrl> manufacturerURL;
        std::optional<QString> modelDescription;
        std::optional<QString> modelName;
        std::optional<QString> modelNumber;
        std::optional<QUrl> modelURL;
        std::optional<QString> serialNumber;
        QList<AbstractUPnPDevice::IconDescription> iconDescriptions;
        std::optional<ParserIconDescription> currentIconDescription;
    };

    UPnPDeviceParser(const AbstractUPnPDevice& device, QByteArray descriptionXML);
    Result<ParserUPnPDevice> parse();

private:
    const AbstractUPnPDevice& m_upnpDevice;
    QByteArray m_descriptionXML;
    Stack<ParserUPnPDevice> m_deviceStack;
    std::optional<ParserUPnPDevice> m_foundDevice;
    std::optional<QUrl> m_baseURL;
};

namespace discovery {

/// A text of a description as a URL; nothing when it is none.
std::optional<QUrl> urlFromText(const QString& text);
/// An integer as UPnP writes it; nothing for any other text.
std::optional<int> integerFromText(const QString& text);

} // namespace discovery
