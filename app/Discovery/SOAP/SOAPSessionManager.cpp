#include "app/Discovery/SOAP/SOAPSessionManager.h"

SOAPSessionManager::SOAPSessionManager(std::optional<QUrl> baseURL, QObject* parent)
    : QObject(parent)
    , m_baseURL(std::move(baseURL))
    , m_client(new discovery::HttpClient(this)) {}

void SOAPSessionManager::post(const QString& url, const SOAPRequestSerializer::Parameters& parameters,
                              Success success, Failure failure) {
    QUrl target(url);
    if (m_baseURL && target.isRelative())
        target = m_baseURL->resolved(target);
    const std::optional<SOAPRequestSerializer::Request> request =
        SOAPRequestSerializer::serializeRequest({}, &parameters);
    m_client->post(
        target, request->headers, request->body,
        [success = std::move(success), failure = std::move(failure)](Result<discovery::HttpResponse> reply) {
            if (!reply.isSuccess()) {
                failure(reply.error());
                return;
            }
            const SOAPResponseSerializer::Outcome outcome =
                SOAPResponseSerializer::readResponse(reply.value());
            if (outcome.isSuccess())
                success(outcome.value());
            else
                failure(outcome.error());
        });
}
