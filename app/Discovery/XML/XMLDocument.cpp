/*
 * Turns a byte array into a libxml2 tree and answers XPath queries on it with Qt types. `parse` is
 * the way in: it hands the finished tree to a shared XMLDocument, whose destructor frees it.
 * `root` and `xpath` wrap raw nodes in Elements that also hold the shared document, so a node
 * pointer cannot outlive its tree. Prefixes given to `definePrefix` count from the next query on,
 * because each query builds its own XPath context.
 */
#include "app/Discovery/XML/XMLDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace {

QString fromXml(const xmlChar* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

// One deleter type for three libxml2 kinds; overload resolution picks the matching free function
// for each `unique_ptr`.
struct ContextFree {
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
    void operator()(xmlXPathContextPtr context) const { xmlXPathFreeContext(context); }
    void operator()(xmlXPathObjectPtr object) const { xmlXPathFreeObject(object); }
};

// Copies the message out of libxml2's error record, so the result stays valid after the parser
// context is freed. libxml2 ends its messages with a newline, hence the trimming.
discovery::Error libraryError(const xmlError* error, const QString& fallback) {
    discovery::Error result =
        makeError(error && error->message ? QString::fromUtf8(error->message).trimmed() : fallback);
    result.domain = QStringLiteral("libxml2");
    result.code = error ? error->code : 0;
    return result;
}

} // namespace

Result<std::shared_ptr<XMLDocument>> XMLDocument::parse(const QByteArray& data) {
    using Document = std::shared_ptr<XMLDocument>;
    const std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context)
        return Result<Document>::failure(makeError(QStringLiteral("Parser failure")));
    xmlDocPtr document =
        xmlCtxtReadMemory(context.get(), data.constData(), int(data.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Both tests are needed: a tree may exist although the input was not well-formed. No
    // XMLDocument owns the tree yet, so it is freed by hand, after the error has been copied.
    if (!document || !context->wellFormed) {
        const discovery::Error error =
            libraryError(xmlCtxtGetLastError(context.get()), QStringLiteral("Parser failure"));
        if (document)
            xmlFreeDoc(document);
        return Result<Document>::failure(error);
    }
    // Entities are never expanded from a stranger's document; no description or SOAP
    // message has a use for them.
    if (document->intSubset && document->intSubset->entities) {
        xmlFreeDoc(document);
        return Result<Document>::failure(makeError(QStringLiteral("Entity declarations are not accepted")));
    }
    // From here the destructor frees the tree. The object must live in a `shared_ptr`, since
    // `root` and `xpath` call `shared_from_this`.
    return Result<Document>::success(Document(new XMLDocument(document)));
}

XMLDocument::~XMLDocument() {
    xmlFreeDoc(m_document);
}

void XMLDocument::definePrefix(const QString& prefix, const QString& namespaceURI) {
    m_prefixes.append({prefix, namespaceURI});
}

std::optional<XMLDocument::Element> XMLDocument::root() const {
    xmlNodePtr node = xmlDocGetRootElement(m_document);
    if (!node)
        return std::nullopt;
    return Element(shared_from_this(), node);
}

QList<XMLDocument::Element> XMLDocument::xpath(const QString& expression) const {
    QList<Element> found;
    xmlNodePtr rootNode = xmlDocGetRootElement(m_document);
    if (!rootNode)
        return found;
    const std::unique_ptr<xmlXPathContext, ContextFree> context(xmlXPathNewContext(m_document));
    if (!context)
        return found;
    // Relative paths start at the root element, not above it: for `<a><b/></a>`, `b` finds the
    // child while `a` finds nothing.
    context->node = rootNode;
    // Prefixes come from the root's declarations; a default namespace is reachable only
    // through a prefix bound to its URI beforehand.
    for (xmlNsPtr ns = rootNode->nsDef; ns; ns = ns->next) {
        const QString uri = fromXml(ns->href);
        if (ns->prefix) {
            xmlXPathRegisterNs(context.get(), ns->prefix, ns->href);
            continue;
        }
        // A bound prefix is registered only when its URI equals the root's default namespace;
        // several prefixes bound to that URI all work.
        for (const auto& [prefix, boundURI] : m_prefixes) {
            if (boundURI == uri) {
                const QByteArray name = prefix.toUtf8();
                xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>(name.constData()),
                                   ns->href);
            }
        }
    }
    const QByteArray text = expression.toUtf8();
    xmlSetStructuredErrorFunc(nullptr, [](void*, xmlErrorPtr) {});
    const std::unique_ptr<xmlXPathObject, ContextFree> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(text.constData()), context.get()));
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // An expression that yields a number or string, such as `count(//b)`, gives an empty list,
    // just as a failed evaluation does.
    if (!result || result->type != XPATH_NODESET || !result->nodesetval)
        return found;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
        // Attribute and text nodes are dropped, so `//b/@id` gives an empty list.
        xmlNodePtr node = result->nodesetval->nodeTab[i];
        if (node && node->type == XML_ELEMENT_NODE)
            found.append(Element(shared_from_this(), node));
    }
    return found;
}

std::optional<XMLDocument::Element> XMLDocument::firstChild(const QString& expression) const {
    const QList<Element> all = xpath(expression);
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

// `<s:Body>` gives "s"; an element in a default namespace has a namespace but no prefix and gives
// nothing.
std::optional<QString> XMLDocument::Element::prefix() const {
    if (!m_node->ns || !m_node->ns->prefix)
        return std::nullopt;
    return fromXml(m_node->ns->prefix);
}

QString XMLDocument::Element::tag() const {
    return fromXml(m_node->name);
}

QString XMLDocument::Element::stringValue() const {
    // libxml2 allocates this string for the caller, so it is freed once the QString copy exists.
    xmlChar* content = xmlNodeGetContent(m_node);
    const QString text = fromXml(content);
    xmlFree(content);
    return text;
}
