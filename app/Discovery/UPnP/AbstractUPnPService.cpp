/*
 * Turns a device description into a service object and answers questions about that service over
 * HTTP. load() must succeed first: it creates the two network clients and stores the relative
 * URLs, which the URL getters resolve against the current base. supportsSOAPAction() goes through
 * serviceDescriptionDocument(), which fetches and caches the parsed document, then queries it and
 * caches the answer by action name. Reply callbacks hold the service weakly, so one that runs
 * after its destruction ends without calling the completion.
 */
#include "app/Discovery/UPnP/AbstractUPnPService.h"

#include "app/Discovery/HttpClient.h"
#include "app/Discovery/SOAP/SOAPSessionManager.h"
#include "app/Discovery/UPnP/AbstractUPnPDevice.h"
#include "app/Discovery/UPnP/PropertyPrinter.h"
#include "app/Discovery/UPnP/UPnPServiceParser.h"
#include "app/Discovery/XML/XMLDocument.h"

#include <QTimer>
#include <cstdio>

namespace {

const QString servicePrefix = QStringLiteral("service");
const QString serviceNamespace = QStringLiteral("urn:schemas-upnp-org:service-1-0");

} // namespace

AbstractUPnPService::AbstractUPnPService(UniqueServiceName usn, QUrl descriptionURL)
    : AbstractUPnP(std::move(usn), std::move(descriptionURL))
    , m_context(std::make_unique<QObject>()) {}

AbstractUPnPService::~AbstractUPnPService() = default;

// Fails when the parse fails or one of the five required values is absent; a missing base URL
// alone is no failure. The other fields are copied after that check, so a refused record leaves
// them untouched, though its base URL has already been stored.
bool AbstractUPnPService::load(const QByteArray& descriptionXML) {
    // The client is made before the document is read, so its base is the description's root.
    m_soapSessionManager = new SOAPSessionManager(AbstractUPnP::baseURL(), m_context.get());
    // Both clients are children of m_context, which deletes them; the raw pointers own nothing.
    m_descriptionClient = new discovery::HttpClient(m_context.get());
    UPnPServiceParser parser(*this, descriptionXML);
    const Result<UPnPServiceParser::ParserUPnPService> parsed = parser.parse();
    if (!parsed.isSuccess())
        return false;
    const UPnPServiceParser::ParserUPnPService& record = parsed.value();
    if (record.baseURL)
        m_baseURLFromXML = record.baseURL;
    if (!record.serviceID || !record.relativeServiceDescriptionURL || !record.relativeControlURL ||
        !record.relativeEventURL || !record.deviceUSN)
        return false;
    serviceID = record.serviceID;
    m_relativeServiceDescriptionURL = record.relativeServiceDescriptionURL;
    m_relativeControlURL = record.relativeControlURL;
    m_relativeEventURL = record.relativeEventURL;
    m_deviceUSN = record.deviceUSN;
    return true;
}

std::optional<QUrl> AbstractUPnPService::baseURL() const {
    if (m_baseURLFromXML)
        return m_baseURLFromXML;
    return AbstractUPnP::baseURL();
}

// Standard URL resolution applies: with a base path of /dev/desc.xml, ctl becomes /dev/ctl while
// /ctl stays /ctl. An absent relative URL yields the base itself.
QUrl AbstractUPnPService::resolved(const std::optional<QUrl>& relative) const {
    const QUrl base = baseURL().value_or(QUrl());
    return relative ? base.resolved(*relative) : base;
}

QUrl AbstractUPnPService::serviceDescriptionURL() const {
    return resolved(m_relativeServiceDescriptionURL);
}

QUrl AbstractUPnPService::controlURL() const {
    return resolved(m_relativeControlURL);
}

QUrl AbstractUPnPService::eventURL() const {
    return resolved(m_relativeEventURL);
}

std::shared_ptr<AbstractUPnPDevice> AbstractUPnPService::device() const {
    // The source is held weakly, so a service does not keep it alive; once it is gone the device
    // is null.
    const std::shared_ptr<UPnPDeviceSource> source = m_deviceSource.lock();
    if (!source || !m_deviceUSN)
        return nullptr;
    return source->deviceForUSN(*m_deviceUSN);
}

// shared_from_this() needs an object already owned by a shared_ptr, so this must not be called
// from the constructor. In a const method it gives a pointer to const, hence the const cast.
std::weak_ptr<AbstractUPnPService> AbstractUPnPService::weakSelf() const {
    return std::static_pointer_cast<AbstractUPnPService>(
        std::const_pointer_cast<AbstractUPnP>(shared_from_this()));
}

void AbstractUPnPService::serviceDescriptionDocument(DocumentCompletion completion) {
    // A cached document is passed on before this method returns, so callers must not count on the
    // completion running later.
    if (m_serviceDescriptionDocument) {
        completion(m_serviceDescriptionDocument, servicePrefix);
        return;
    }
    const std::weak_ptr<AbstractUPnPService> self = weakSelf();
    m_descriptionClient->get(
        serviceDescriptionURL(), [self, completion](Result<discovery::HttpResponse> reply) {
            const std::shared_ptr<AbstractUPnPService> service = self.lock();
            if (!service)
                return;
            // Any 2xx status passes: 204 is accepted, while 304 is reported as a failure.
            const bool accepted =
                reply.isSuccess() && reply.value().statusCode >= 200 && reply.value().statusCode <= 299;
            if (!accepted) {
                const QString reason = reply.isSuccess()
                                           ? QStringLiteral("HTTP status %1").arg(reply.value().statusCode)
                                           : reply.error().localizedDescription();
                std::printf("Failed to retrieve service description for SOAP action support check: %s\n",
                            qPrintable(reason));
                // Nothing is cached on this path, so the next call sends a new request.
                completion(nullptr, servicePrefix);
                return;
            }
            Result<std::shared_ptr<XMLDocument>> document = XMLDocument::parse(reply.value().body);
            if (!document.isSuccess()) {
                std::printf("Failed to parse service description for SOAP action support check: %s\n",
                            qPrintable(document.error().description()));
                completion(nullptr, servicePrefix);
                return;
            }
            // The prefix has to be bound before the document is handed out, because queries such
            // as the one in supportsSOAPAction() are written with it.
            document.value()->definePrefix(servicePrefix, serviceNamespace);
            service->m_serviceDescriptionDocument = document.value();
            completion(document.value(), servicePrefix);
        });
}

void AbstractUPnPService::supportsSOAPAction(const SOAPRequestSerializer::Parameters& parameters,
                                             std::function<void(bool)> completion) {
    const QString name = parameters.soapAction;
    if (const auto cached = m_soapActionsSupportCache.constFind(name);
        cached != m_soapActionsSupportCache.cend()) {
        const bool answer = *cached;
        // Queued so that the completion does not run inside this call; with m_context as receiver
        // it is cancelled if the service dies first.
        QTimer::singleShot(0, m_context.get(), [completion, answer] { completion(answer); });
        return;
    }
    const std::weak_ptr<AbstractUPnPService> self = weakSelf();
    serviceDescriptionDocument(
        [self, name, completion](std::shared_ptr<XMLDocument> document, const QString& prefix) {
            const std::shared_ptr<AbstractUPnPService> service = self.lock();
            if (!service)
                return;
            // No document means the answer is unknown, so false is reported but not cached.
            if (!document) {
                completion(false);
                return;
            }
            // Action names are the fixed names of the service's own operations, never outside text.
            const QString expression = QLatin1Char('/') + prefix + QStringLiteral(":scpd/") + prefix +
                                       QStringLiteral(":actionList/") + prefix + QStringLiteral(":action[") +
                                       prefix + QStringLiteral(":name='") + name + QStringLiteral("']");
            // For an action named Play the query is
            // /service:scpd/service:actionList/service:action[service:name='Play']. One matching
            // node is enough for true, and a false answer is cached as well.
            const bool answer = document->firstChild(expression).has_value();
            service->m_soapActionsSupportCache.insert(name, answer);
            QTimer::singleShot(0, service->m_context.get(), [completion, answer] { completion(answer); });
        });
}

QString AbstractUPnPService::description() const {
    PropertyPrinter printer;
    printer.add(className(), AbstractUPnP::description());
    printer.add(QStringLiteral("deviceUSN"),
                m_deviceUSN ? std::optional<QString>(m_deviceUSN->description()) : std::nullopt);
    printer.add(QStringLiteral("serviceType"), serviceType());
    printer.add(QStringLiteral("serviceID"), serviceID);
    printer.add(QStringLiteral("serviceDescriptionURL"), serviceDescriptionURL().toString());
    printer.add(QStringLiteral("controlURL"), controlURL().toString());
    printer.add(QStringLiteral("eventURL"), eventURL().toString());
    return printer.description();
}
