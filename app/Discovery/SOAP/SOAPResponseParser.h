#pragma once

#include "app/Discovery/XML/AbstractDOMXMLParser.h"

#include <QMap>

/// Reads the output arguments of a SOAP action response: the children of the element
/// inside the body.
class SOAPResponseParser : public AbstractDOMXMLParser {
public:
    using AbstractDOMXMLParser::parse;
    std::optional<discovery::Error> parse(const XMLDocument& document) override;
    const QMap<QString, QString>& responseParameters() const { return m_responseParameters; }

private:
    QMap<QString, QString> m_responseParameters;
};
