/*
 * Drives libxml2's push parser over a whole document and turns its C callbacks into calls on the
 * registered observations. The parser object travels in the context's private pointer, through
 * which the callbacks find it again. A stack of open element names is the shared state: start tags
 * push, end tags pop, and each event looks up the observation matching the current stack. Text is
 * gathered in the observation and delivered at the end tag. A callback can end the run early by
 * stopping libxml2, which parseCleaned() then reports as a failure.
 */
#include "app/Discovery/XML/AbstractSAXXMLParser.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cstdio>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

bool SAXXMLParserElementObservation::matches(const QStringList& stack) const {
    const QStringList& path = elementPath;
    if (path == stack)
        return true;
    if (!path.isEmpty() && path.first() == QLatin1String("*") && stack.size() >= path.size()) {
        bool equal = true;
        for (qsizetype i = 1; i < path.size() && equal; ++i)
            equal = path.at(i) == stack.at(stack.size() - path.size() + i);
        if (equal)
            return true;
    }
    if (path.size() >= 2 && path.last() == QLatin1String("*") && path.size() == stack.size()) {
        for (qsizetype i = 0; i + 1 < path.size(); ++i) {
            if (path.at(i) != stack.at(i))
                return false;
        }
        return true;
    }
    return false;
}

void AbstractSAXXMLParser::addElementObservation(SAXXMLParserElementObservation observation) {
    // Held by pointer, so an observation keeps its address when the vector grows.
    m_elementObservations.push_back(std::make_unique<SAXXMLParserElementObservation>(std::move(observation)));
}

void AbstractSAXXMLParser::clearAllElementObservations() {
    m_elementObservations.clear();
}

SAXXMLParserElementObservation* AbstractSAXXMLParser::elementObservation(const QStringList& elementStack) {
    for (const auto& observation : m_elementObservations) {
        // The order of registration decides when several paths match, so a specific path must be
        // added before a wildcard that also covers it.
        if (observation->matches(elementStack))
            return observation.get();
    }
    return nullptr;
}

void AbstractSAXXMLParser::elementStarted(const QString& name, const QHash<QString, QString>& attributes) {
    // Pushed before the lookup, since an observation's path includes the element itself.
    m_elementStack.append(name);
    if (SAXXMLParserElementObservation* observation = elementObservation(m_elementStack)) {
        // One observation serves every element on its path, so text left from the previous one
        // must be dropped.
        observation->innerText.reset();
        if (observation->didStartParsingElement)
            observation->didStartParsingElement(name, attributes);
    }
}

void AbstractSAXXMLParser::charactersFound(const QString& text) {
    // Appended in place: the library hands text over in many small pieces (each "&lt;" is one).
    if (SAXXMLParserElementObservation* observation = elementObservation(m_elementStack)) {
        if (!observation->innerText)
            observation->innerText.emplace();
        observation->innerText->append(text);
    }
}

bool AbstractSAXXMLParser::elementEnded(const QString& name) {
    // Looked up before the name is popped, while the stack still describes the closing element.
    // The text goes out before the end callback, which can therefore rely on it.
    if (SAXXMLParserElementObservation* observation = elementObservation(m_elementStack)) {
        if (observation->foundInnerText && observation->innerText)
            observation->foundInnerText(name, *observation->innerText);
        if (observation->didEndParsingElement)
            observation->didEndParsingElement(name);
    }
    if (!m_elementStack.isEmpty() && m_elementStack.last() == name) {
        m_elementStack.removeLast();
        return true;
    }
    std::puts("XML badly formatted!");
    return false;
}

namespace {

QString fromXml(const xmlChar* text, int length = -1) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text), length) : QString();
}

QString qualified(const xmlChar* localName, const xmlChar* prefix, bool namespaces) {
    // Without namespace support the prefix is put back, so prefix "s" and local name "Body" give
    // "s:Body"; with it, just "Body".
    if (namespaces || !prefix)
        return fromXml(localName);
    return fromXml(prefix) + QLatin1Char(':') + fromXml(localName);
}

AbstractSAXXMLParser* parserOf(void* context) {
    return static_cast<AbstractSAXXMLParser*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void startElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int,
                  const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    AbstractSAXXMLParser* parser = parserOf(context);
    QHash<QString, QString> map;
    for (int i = 0; i < attributeCount; ++i) {
        // Each attribute takes five pointers: local name, prefix, namespace URI, value start and
        // value end. The second one's value thus runs from index 8 to 9; it is not
        // null-terminated, so its length comes from the difference.
        const xmlChar** attribute = attributes + 5 * i;
        map.insert(qualified(attribute[0], attribute[1], parser->supportsNamespaces()),
                   fromXml(attribute[3], int(attribute[4] - attribute[3])));
    }
    parser->elementStarted(qualified(localName, prefix, parser->supportsNamespaces()), map);
}

void endElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*) {
    AbstractSAXXMLParser* parser = parserOf(context);
    if (!parser->elementEnded(qualified(localName, prefix, parser->supportsNamespaces())))
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

void characters(void* context, const xmlChar* text, int length) {
    parserOf(context)->charactersFound(fromXml(text, length));
}

// Character data inside CDATA sections is not part of an element's inner text.
void ignoreCData(void*, const xmlChar*, int) {}

// Even without this handler libxml2 would define the entity for the rest of the document, so a
// declaration ends the parse before anything can refer to it.
void refuseEntity(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    // Set before stopping, so that parseCleaned() can tell this refusal from any other failure.
    parserOf(context)->entityDeclared();
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

} // namespace

std::optional<discovery::Error> AbstractSAXXMLParser::parse(const QByteArray& data) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy proxy; storing it as a QString runs the conversion, so hasError()
    // below has a result to report.
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return makeError(QStringLiteral("Parser failure"));
    static const QRegularExpression blankLine(QStringLiteral("^\\s*$\\r?\\n"),
                                              QRegularExpression::MultilineOption);
    // An XML declaration must stand at the very start of the document, so a blank line before it
    // would otherwise fail the parse. Blank lines inside element text go too.
    text.remove(blankLine);
    return parseCleaned(text.toUtf8());
}

std::optional<discovery::Error> AbstractSAXXMLParser::parseCleaned(const QByteArray& data) {
    // Only the callbacks named here. No description has a use for entities, and a stranger's
    // nested ones grow a few kilobytes into megabytes of text, so a declaration is refused.
    xmlSAXHandler handler{};
    // Without this marker libxml2 would not use the namespace-aware start and end callbacks set
    // below.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = startElement;
    handler.endElementNs = endElement;
    handler.characters = characters;
    handler.cdataBlock = ignoreCData;
    handler.entityDecl = refuseEntity;
    handler.unparsedEntityDecl = [](void* context, const xmlChar* name, const xmlChar* publicId,
                                    const xmlChar* systemId, const xmlChar*) {
        refuseEntity(context, name, 0, publicId, systemId, nullptr);
    };
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
    if (!context)
        return makeError(QStringLiteral("Parser failure"));
    // Must be set before any data is parsed, since every callback that reaches the parser does so
    // through it.
    context->_private = this;
    m_refusedEntityDeclaration = false;
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Starts as a failure and is cleared only on proven success, so an error without a message is
    // still reported.
    std::optional<discovery::Error> result = makeError(QStringLiteral("Parser failure"));
    // The final 1 marks this chunk as the last, so the document is finished within this call.
    const int status = xmlParseChunk(context, data.constData(), int(data.size()), 1);
    // Tested first, so the specific reason wins over whatever error the stop leaves in libxml2.
    // The next branch also checks disableSAX, which is set when a callback has stopped the parser.
    if (m_refusedEntityDeclaration) {
        result = makeError(QStringLiteral("Entity declarations are not accepted"));
    } else if (status == 0 && context->wellFormed && !context->disableSAX) {
        result.reset();
    } else if (const xmlError* error = xmlCtxtGetLastError(context); error && error->message) {
        discovery::Error parserError = makeError(QString::fromUtf8(error->message).trimmed());
        parserError.domain = QStringLiteral("libxml2");
        parserError.code = error->code;
        result = parserError;
    }
    // Even in SAX mode libxml2 records a document's entity declarations in a document of its
    // own, which freeing the context leaves behind.
    if (context->myDoc)
        xmlFreeDoc(context->myDoc);
    xmlFreeParserCtxt(context);
    return result;
}
