#pragma once

#include "app/Discovery/XML/AbstractDOMXMLParser.h"

/// Reads a SOAP fault into an error carrying the UPnP error code and the fault's texts.
class ErrSOAPResponseSerializer : public AbstractDOMXMLParser {
public:
    using AbstractDOMXMLParser::parse;
    /// Always an error: the fault as read.
    std::optional<discovery::Error> parse(const XMLDocument& document) override;

    std::optional<QString> faultCode;
    std::optional<QString> faultString;
    std::optional<QString> errorDescription;
    std::optional<qint64> errorCode;
};
