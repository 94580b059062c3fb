/*
 * Sends GET and POST requests through platform::fetch and hands each outcome to the caller's
 * completion as a Result. Both verbs meet in send(), which adds the default headers, passes on the
 * limits set at construction and turns a failed fetch into an error of the module's domain. The
 * network manager is made by the first request and shared by the later ones.
 */
#include "app/Discovery/HttpClient.h"

#include "platform/network/BoundedFetch.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSysInfo>
#include <algorithm>

namespace discovery {

HttpClient::HttpClient(QObject* parent)
    : HttpClient(Limits{}, parent) {}

HttpClient::HttpClient(Limits limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits) {}

HttpClient::~HttpClient() = default;

QByteArray HttpClient::defaultUserAgent() {
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty())
        application = QStringLiteral("Braxen");
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        application += QLatin1Char('/') + version;
    // Name "App" and version "1.2" give "App/1.2 (system name)"; without a version it is "App
    // (system name)".
    return (application + QStringLiteral(" (") + QSysInfo::prettyProductName() + QLatin1Char(')')).toUtf8();
}

HttpHeaders HttpClient::defaultHeaders() {
    return {{QByteArrayLiteral("User-Agent"), defaultUserAgent()}};
}

QNetworkAccessManager* HttpClient::manager() {
    // Made on first use, so that an idle client holds no network state at all.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    return m_manager;
}

void HttpClient::get(const QUrl& url, HttpCompletion completion) {
    send(QByteArrayLiteral("GET"), url, {}, {}, std::move(completion));
}

void HttpClient::post(const QUrl& url, const HttpHeaders& headers, const QByteArray& body,
                      HttpCompletion completion) {
    send(QByteArrayLiteral("POST"), url, headers, body, std::move(completion));
}

// Call it on the client's own thread: the manager is made as a child of the client, and Qt refuses
// a parent that lives in another thread.
void HttpClient::send(const QByteArray& verb, const QUrl& url, const HttpHeaders& headers,
                      const QByteArray& body, HttpCompletion completion) {
    platform::FetchRequest request{url, verb, headers, body};
    // A caller's header replaces the default of the same name in whatever letter case:
    // "user-agent" in the list keeps the standard "User-Agent" from being added beside it.
    for (const auto& standard : defaultHeaders()) {
        const bool named = std::any_of(headers.begin(), headers.end(), [&standard](const auto& header) {
            return header.first.compare(standard.first, Qt::CaseInsensitive) == 0;
        });
        if (!named)
            request.headers.append(standard);
    }
    const platform::FetchLimits limits{m_limits.maximumBodySize,
                                       std::chrono::milliseconds(m_limits.timeoutMilliseconds)};
    platform::fetch(*manager(), request, limits, this,
                    [completion = std::move(completion)](platform::FetchResult result) {
                        if (!result.response) {
                            discovery::Error error = makeError(result.message);
                            // A transport failure carries its network error as the code; other
                            // failures keep the 0 from makeError() and differ by their message
                            // alone.
                            if (result.failure == platform::FetchFailure::transport)
                                error.code = result.networkError;
                            completion(Result<HttpResponse>::failure(error));
                            return;
                        }
                        completion(Result<HttpResponse>::success(HttpResponse{
                            result.response->statusCode, result.response->mimeType, result.response->body}));
                    });
}

} // namespace discovery
