#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

/// A stored reference to a UPnP object, from which the registry can rebuild it.
class UPnPArchivable {
public:
    UPnPArchivable(QString usn, QUrl descriptionURL)
        : usn(std::move(usn))
        , descriptionURL(std::move(descriptionURL)) {}
    virtual ~UPnPArchivable() = default;

    /// A keyed archive of the reference.
    virtual QVariantMap encode() const;
    /// Nothing when a key is missing or of another type.
    static std::optional<UPnPArchivable> decode(const QVariantMap& archive);

    QString usn;
    QUrl descriptionURL;
};

/// A stored reference with the caller's own metadata kept beside it.
class UPnPArchivableAnnex : public UPnPArchivable {
public:
    UPnPArchivableAnnex(QString usn, QUrl descriptionURL, QVariantMap customMetadata)
        : UPnPArchivable(std::move(usn), std::move(descriptionURL))
        , customMetadata(std::move(customMetadata)) {}

    QVariantMap encode() const override;
    static std::optional<UPnPArchivableAnnex> decode(const QVariantMap& archive);

    QVariantMap customMetadata;
};
