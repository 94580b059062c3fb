/*
 * Converts stored references to keyed maps and back. The annex form adds one key to the base
 * form's map, so the base decode can read an annex archive as well, but not the other way round.
 */
#include "app/Discovery/UPnPArchivable.h"

QVariantMap UPnPArchivable::encode() const {
    return {{QStringLiteral("usn"), usn}, {QStringLiteral("descriptionURL"), descriptionURL}};
}

std::optional<UPnPArchivable> UPnPArchivable::decode(const QVariantMap& archive) {
    const QVariant usn = archive.value(QStringLiteral("usn"));
    const QVariant url = archive.value(QStringLiteral("descriptionURL"));
    // A missing key yields an invalid variant, so this one test covers absence and wrong type. A
    // URL stored as a string is refused too.
    if (usn.typeId() != QMetaType::QString || url.typeId() != QMetaType::QUrl)
        return std::nullopt;
    return UPnPArchivable(usn.toString(), url.toUrl());
}

QVariantMap UPnPArchivableAnnex::encode() const {
    QVariantMap archive = UPnPArchivable::encode();
    archive.insert(QStringLiteral("customMetadata"), customMetadata);
    return archive;
}

std::optional<UPnPArchivableAnnex> UPnPArchivableAnnex::decode(const QVariantMap& archive) {
    const QVariant metadata = archive.value(QStringLiteral("customMetadata"));
    if (metadata.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const std::optional<UPnPArchivable> base = UPnPArchivable::decode(archive);
    if (!base)
        return std::nullopt;
    return UPnPArchivableAnnex(base->usn, base->descriptionURL, metadata.toMap());
}
