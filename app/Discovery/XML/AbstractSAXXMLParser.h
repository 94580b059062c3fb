#pragma once

#include "app/Discovery/DiscoveryError.h"
#include "app/Discovery/XML/SAXXMLParserElementObservation.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <vector>

/// The streaming base of the description parsers: a subclass registers element paths and
/// hears only of the elements whose path from the root matches, the first registered first.
class AbstractSAXXMLParser {
public:
    explicit AbstractSAXXMLParser(bool supportNamespaces = false)
        : m_supportNamespaces(supportNamespaces) {}
    virtual ~AbstractSAXXMLParser() = default;
    AbstractSAXXMLParser(const AbstractSAXXMLParser&) = delete;
    AbstractSAXXMLParser& operator=(const AbstractSAXXMLParser&) = delete;

    void addElementObservation(SAXXMLParserElementObservation observation);
    void clearAllElementObservations();
    SAXXMLParserElementObservation* elementObservation(const QStringList& elementStack);

    /// Removes blank lines, then parses synchronously; the callbacks run within the call.
    /// Nothing on success.
    std::optional<discovery::Error> parse(const QByteArray& data);

    // Parser events; public so that the C callbacks of the XML library can reach them.
    void elementStarted(const QString& name, const QHash<QString, QString>& attributes);
    void charactersFound(const QString& text);
    /// False when the end tag does not close the last open element.
    bool elementEnded(const QString& name);
    /// The document declares an entity, which makes the run fail.
    void entityDeclared() { m_refusedEntityDeclaration = true; }

    bool supportsNamespaces() const { return m_supportNamespaces; }
    const QStringList& elementStack() const { return m_elementStack; }

private:
    std::optional<discovery::Error> parseCleaned(const QByteArray& data);

    bool m_supportNamespaces;
    QStringList m_elementStack;
    bool m_refusedEntityDeclaration = false;
    std::vector<std::unique_ptr<SAXXMLParserElementObservation>> m_elementObservations;
};
