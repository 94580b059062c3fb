/*
 * Passes a document error straight on, so the subclass's overload runs only with a parsed
 * document.
 */
#include "app/Discovery/XML/AbstractDOMXMLParser.h"

std::optional<discovery::Error> AbstractDOMXMLParser::parse(const QByteArray& data) {
    const Result<std::shared_ptr<XMLDocument>> document = XMLDocument::parse(data);
    if (!document.isSuccess())
        return document.error();
    return parse(*document.value());
}
