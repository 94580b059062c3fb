/*
 * Derives what UPnP objects share from their USN and description URL: a fallback base URL, a
 * printable summary and the archivable records.
 */
#include "app/Discovery/UPnP/AbstractUPnP.h"

#include "app/Discovery/UPnP/PropertyPrinter.h"

std::optional<QUrl> AbstractUPnP::baseURL() const {
    // Resolving "/" keeps scheme, host and port and replaces the path, so /dev/desc.xml becomes /.
    const QUrl root = m_descriptionURL.resolved(QUrl(QStringLiteral("/")));
    if (!root.isValid())
        return std::nullopt;
    return root.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString AbstractUPnP::description() const {
    PropertyPrinter printer;
    printer.add(QStringLiteral("uuid"), uuid());
    printer.add(QStringLiteral("urn"), urn());
    printer.add(QStringLiteral("usn"), m_usn.description());
    printer.add(QStringLiteral("descriptionURL"), m_descriptionURL.toString());
    // A virtual call: a device whose document names a base URL prints that one, not the derived
    // root.
    const std::optional<QUrl> base = baseURL();
    printer.add(QStringLiteral("baseURL"), base ? std::optional<QString>(base->toString()) : std::nullopt);
    return printer.description();
}

UPnPArchivable AbstractUPnP::makeArchivable() const {
    return UPnPArchivable(m_usn.rawValue(), m_descriptionURL);
}

UPnPArchivableAnnex AbstractUPnP::makeArchivable(const QVariantMap& customMetadata) const {
    return UPnPArchivableAnnex(m_usn.rawValue(), m_descriptionURL, customMetadata);
}
