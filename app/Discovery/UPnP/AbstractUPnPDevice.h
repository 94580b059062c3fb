#pragma once

#include "app/Discovery/UPnP/AbstractUPnP.h"
#include "app/Discovery/UPnP/UPnPServiceSource.h"

#include <QList>
#include <QSizeF>

/// A UPnP device read from its description: the fields of the device element whose UDN is
/// the unique service name's uuid, the root device or an embedded one.
class AbstractUPnPDevice : public AbstractUPnP {
public:
    /// One complete icon of the device.
    class IconDescription {
    public:
        IconDescription(QUrl relativeURL, QSizeF size, int colorDepth, QString mimeType)
            : relativeURL(std::move(relativeURL))
            , size(size)
            , colorDepth(colorDepth)
            , mimeType(std::move(mimeType)) {}
        QString description() const;

        QUrl relativeURL;
        QSizeF size;
        int colorDepth;
        QString mimeType;
    };

    QString deviceType() const { return urn(); }
    QString udn() const { return uuid(); }

    std::optional<QString> friendlyName;
    std::optional<QString> manufacturer;
    std::optional<QUrl> manufacturerURL;
    std::optional<QString> modelDescription;
    std::optional<QString> modelName;
    std::optional<QString> modelNumber;
    std::optional<QUrl> modelURL;
    std::optional<QString> serialNumber;
    std::optional<QList<IconDescription>> iconDescriptions;

    void setServiceSource(std::weak_ptr<UPnPServiceSource> source) { m_serviceSource = std::move(source); }
    std::shared_ptr<UPnPServiceSource> serviceSource() const { return m_serviceSource.lock(); }
    std::optional<QUrl> baseURL() const override;
    std::optional<QUrl> baseURLFromXML() const { return m_baseURLFromXML; }

    /// The device's service of the given type, through its service source.
    std::shared_ptr<AbstractUPnPService> service(const QString& urn) const;

    QString className() const override { return QStringLiteral("AbstractUPnPDevice"); }
    QString description() const override;

protected:
    using AbstractUPnP::AbstractUPnP;
    bool load(const QByteArray& descriptionXML) override;

    template <typename T>
    friend std::shared_ptr<T> makeUPnPObject(const UniqueServiceName&, const QUrl&, const QByteArray&);

private:
    std::weak_ptr<UPnPServiceSource> m_serviceSource;
    std::optional<QUrl> m_baseURLFromXML;
};
