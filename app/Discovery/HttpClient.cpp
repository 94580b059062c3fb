#include "app/Discovery/HttpClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <memory>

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
    return (application + QStringLiteral(" (") + QSysInfo::prettyProductName() + QLatin1Char(')')).toUtf8();
}

HttpHeaders HttpClient::defaultHeaders() {
    return {{QByteArrayLiteral("User-Agent"), defaultUserAgent()}};
}

QNetworkAccessManager* HttpClient::manager() {
    // Made on first use, so that an idle client holds no network state at all.
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return m_manager;
}

void HttpClient::get(const QUrl& url, HttpCompletion completion) {
    send(QByteArrayLiteral("GET"), url, {}, {}, std::move(completion));
}

void HttpClient::post(const QUrl& url, const HttpHeaders& headers, const QByteArray& body,
                      HttpCompletion completion) {
    send(QByteArrayLiteral("POST"), url, headers, body, std::move(completion));
}

void HttpClient::failLater(HttpCompletion completion, const QString& message) {
    QTimer::singleShot(0, this, [completion = std::move(completion), message] {
        completion(Result<HttpResponse>::failure(makeError(message)));
    });
}

void HttpClient::send(const QByteArray& verb, const QUrl& url, const HttpHeaders& headers,
                      const QByteArray& body, HttpCompletion completion) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        failLater(std::move(completion), QStringLiteral("Unsupported URL: ") + url.toString());
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(m_limits.timeoutMilliseconds);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    for (const auto& [name, value] : defaultHeaders()) {
        if (!request.hasRawHeader(name))
            request.setRawHeader(name, value);
    }

    QNetworkReply* reply = manager()->sendCustomRequest(request, verb, body);
    struct State {
        QByteArray body;
        bool tooLarge = false;
        bool timedOut = false;
    };
    auto state = std::make_shared<State>();
    const qint64 limit = m_limits.maximumBodySize;
    const auto drain = [reply, state, limit] {
        if (state->tooLarge)
            return;
        state->body += reply->readAll();
        if (state->body.size() > limit) {
            state->tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, state, limit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit && !state->tooLarge) {
            state->tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QIODevice::readyRead, this, drain);
    // The transfer timeout bounds silence; this bounds a peer that trickles.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    deadline->start(m_limits.timeoutMilliseconds);
    connect(reply, &QNetworkReply::finished, this, [reply, state, drain, completion = std::move(completion)] {
        reply->deleteLater();
        drain();
        if (state->tooLarge) {
            completion(Result<HttpResponse>::failure(makeError(QStringLiteral("Response too large"))));
            return;
        }
        if (state->timedOut) {
            completion(Result<HttpResponse>::failure(makeError(QStringLiteral("The request timed out."))));
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            discovery::Error error = makeError(reply->errorString());
            error.code = reply->error();
            completion(Result<HttpResponse>::failure(error));
            return;
        }
        HttpResponse response;
        response.statusCode = status.toInt();
        QByteArray type = reply->rawHeader(QByteArrayLiteral("Content-Type"));
        if (const qsizetype semicolon = type.indexOf(';'); semicolon >= 0)
            type.truncate(semicolon);
        response.mimeType = type.trimmed().toLower();
        response.body = state->body;
        completion(Result<HttpResponse>::success(std::move(response)));
    });
}

} // namespace discovery
