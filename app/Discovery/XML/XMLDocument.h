#pragma once

#include "app/Discovery/DiscoveryError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

// libxml2's own names for its document and node.
struct _xmlDoc;  // NOLINT(bugprone-reserved-identifier)
struct _xmlNode; // NOLINT(bugprone-reserved-identifier)

/// A parsed XML document with XPath, over libxml2. Documents come from strangers: the parse
/// reads nothing from the network, substitutes no entities and refuses entity declarations.
class XMLDocument : public std::enable_shared_from_this<XMLDocument> {
public:
    /// One element of a document; keeps its document alive.
    class Element {
    public:
        /// The prefix of the qualified name, or nothing.
        std::optional<QString> prefix() const;
        /// The local name.
        QString tag() const;
        /// All descendant text.
        QString stringValue() const;

    private:
        friend class XMLDocument;
        Element(std::shared_ptr<const XMLDocument> document, _xmlNode* node)
            : m_document(std::move(document))
            , m_node(node) {}
        std::shared_ptr<const XMLDocument> m_document;
        _xmlNode* m_node;
    };

    static Result<std::shared_ptr<XMLDocument>> parse(const QByteArray& data);
    ~XMLDocument();
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    /// Binds a prefix to a namespace URI, so that XPath can name elements of a default namespace.
    void definePrefix(const QString& prefix, const QString& namespaceURI);
    std::optional<Element> root() const;
    /// Evaluated with the root element as context node; an invalid expression matches nothing.
    QList<Element> xpath(const QString& expression) const;
    std::optional<Element> firstChild(const QString& expression) const;

private:
    explicit XMLDocument(_xmlDoc* document)
        : m_document(document) {}
    _xmlDoc* m_document;
    QList<std::pair<QString, QString>> m_prefixes;
};
