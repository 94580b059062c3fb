#pragma once

#include "app/Discovery/UPnPArchivable.h"
#include "app/Discovery/UniqueServiceName.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

/// The root of every object the UPnP registry builds from a discovery and its description:
/// its identity (the unique service name) and the address of its description. Objects are
/// made only through makeUPnPObject(), which yields nothing for a name without a URN.
class AbstractUPnP : public std::enable_shared_from_this<AbstractUPnP> {
public:
    virtual ~AbstractUPnP() = default;
    AbstractUPnP(const AbstractUPnP&) = delete;
    AbstractUPnP& operator=(const AbstractUPnP&) = delete;

    const UniqueServiceName& usn() const { return m_usn; }
    const QUrl& descriptionURL() const { return m_descriptionURL; }
    QString uuid() const { return m_usn.uuid(); }
    QString urn() const { return m_usn.urn().value_or(QString()); }
    /// The root of the description URL; devices and services prefer the one their document names.
    virtual std::optional<QUrl> baseURL() const;

    /// The name of the object's own class, whichever level asks.
    virtual QString className() const { return QStringLiteral("AbstractUPnP"); }
    virtual QString description() const;

    /// The same object when the USN texts are equal, whatever the classes.
    bool operator==(const AbstractUPnP& other) const { return m_usn.rawValue() == other.m_usn.rawValue(); }

    UPnPArchivable makeArchivable() const;
    UPnPArchivableAnnex makeArchivable(const QVariantMap& customMetadata) const;

protected:
    AbstractUPnP(UniqueServiceName usn, QUrl descriptionURL)
        : m_usn(std::move(usn))
        , m_descriptionURL(std::move(descriptionURL)) {}
    /// Reads the description; false makes construction fail.
    virtual bool load(const QByteArray&) { return true; }

    template <typename T>
    friend std::shared_ptr<T> makeUPnPObject(const UniqueServiceName& usn, const QUrl& descriptionURL,
                                             const QByteArray& descriptionXML);

private:
    UniqueServiceName m_usn;
    QUrl m_descriptionURL;
};

/// Builds an object of class T from a discovery and its description, or nothing.
template <typename T>
std::shared_ptr<T> makeUPnPObject(const UniqueServiceName& usn, const QUrl& descriptionURL,
                                  const QByteArray& descriptionXML) {
    if (!usn.urn() || usn.urn()->isEmpty())
        return nullptr;
    std::shared_ptr<T> object(new T(usn, descriptionURL));
    AbstractUPnP& base = *object;
    if (!base.load(descriptionXML))
        return nullptr;
    return object;
}
