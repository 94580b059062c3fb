#pragma once

#include "app/Discovery/SOAP/SOAPRequestSerializer.h"
#include "app/Discovery/UPnP/AbstractUPnP.h"
#include "app/Discovery/UPnP/UPnPDeviceSource.h"

#include <QHash>
#include <functional>

class QObject;
class SOAPSessionManager;
class XMLDocument;
namespace discovery {
class HttpClient;
}

/// A UPnP service read from the description of the device that offers it: its identifier,
/// its three URLs and the device's unique service name. It carries the SOAP client of its
/// actions, fetches its own service description once and tells which actions it lists.
class AbstractUPnPService : public AbstractUPnP {
public:
    using DocumentCompletion =
        std::function<void(std::shared_ptr<XMLDocument> document, const QString& prefix)>;

    ~AbstractUPnPService() override;

    QString serviceType() const { return urn(); }
    std::optional<QString> serviceID;
    QUrl serviceDescriptionURL() const;
    QUrl controlURL() const;
    QUrl eventURL() const;
    std::optional<QUrl> baseURL() const override;
    const std::optional<UniqueServiceName>& deviceUSN() const { return m_deviceUSN; }

    void setDeviceSource(std::weak_ptr<UPnPDeviceSource> source) { m_deviceSource = std::move(source); }
    std::shared_ptr<AbstractUPnPDevice> device() const;
    SOAPSessionManager& soapSessionManager() const { return *m_soapSessionManager; }

    /// The parsed service description and the prefix bound to its namespace; fetched once,
    /// and again after a failure. A cached document is handed over at once.
    void serviceDescriptionDocument(DocumentCompletion completion);
    /// Whether the service description lists an action of the parameters' name. Answers found
    /// are kept; a failed fetch answers false and is not kept.
    void supportsSOAPAction(const SOAPRequestSerializer::Parameters& parameters,
                            std::function<void(bool)> completion);

    QString className() const override { return QStringLiteral("AbstractUPnPService"); }
    QString description() const override;

protected:
    AbstractUPnPService(UniqueServiceName usn, QUrl descriptionURL);
    bool load(const QByteArray& descriptionXML) override;
    /// Where completions are queued; dies with the service.
    QObject* context() const { return m_context.get(); }

    template <typename T>
    friend std::shared_ptr<T> makeUPnPObject(const UniqueServiceName&, const QUrl&, const QByteArray&);

private:
    QUrl resolved(const std::optional<QUrl>& relative) const;
    std::weak_ptr<AbstractUPnPService> weakSelf() const;

    std::unique_ptr<QObject> m_context;
    std::weak_ptr<UPnPDeviceSource> m_deviceSource;
    SOAPSessionManager* m_soapSessionManager = nullptr;
    discovery::HttpClient* m_descriptionClient = nullptr;
    std::optional<QUrl> m_baseURLFromXML;
    std::optional<QUrl> m_relativeServiceDescriptionURL;
    std::optional<QUrl> m_relativeControlURL;
    std::optional<QUrl> m_relativeEventURL;
    std::optional<UniqueServiceName> m_deviceUSN;
    std::shared_ptr<XMLDocument> m_serviceDescriptionDocument;
    QHash<QString, bool> m_soapActionsSupportCache;
};
