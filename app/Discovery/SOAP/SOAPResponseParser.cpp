#include "app/Discovery/SOAP/SOAPResponseParser.h"

std::optional<discovery::Error> SOAPResponseParser::parse(const XMLDocument& document) {
    const std::optional<XMLDocument::Element> root = document.root();
    const QString prefix = (root ? root->prefix() : std::nullopt).value_or(QStringLiteral("s"));
    const QList<XMLDocument::Element> arguments = document.xpath(
        QLatin1Char('/') + prefix + QStringLiteral(":Envelope/") + prefix + QStringLiteral(":Body/*/*"));
    for (const XMLDocument::Element& argument : arguments) {
        const QString text = argument.stringValue();
        const QString tag = argument.tag();
        if (!tag.isEmpty() && !text.isEmpty() && text != QLatin1String("NOT_IMPLEMENTED"))
            m_responseParameters.insert(tag, text);
    }
    return std::nullopt;
}
