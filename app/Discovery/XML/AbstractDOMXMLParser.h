#pragma once

#include "app/Discovery/DiscoveryError.h"
#include "app/Discovery/XML/XMLDocument.h"

#include <QByteArray>
#include <optional>

/// The document base of the SOAP readers: builds the whole document, then hands it to the
/// subclass. Nothing on success.
class AbstractDOMXMLParser {
public:
    virtual ~AbstractDOMXMLParser() = default;
    std::optional<discovery::Error> parse(const QByteArray& data);
    virtual std::optional<discovery::Error> parse(const XMLDocument& document) = 0;
};
