#pragma once

#include "app/Discovery/DiscoveryError.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <utility>

class QNetworkAccessManager;

namespace discovery {

/// One HTTP answer: its status, the MIME type of its content, and its body.
struct HttpResponse {
    int statusCode = 0;
    /// Lower case, without parameters; empty when the peer named none.
    QByteArray mimeType;
    QByteArray body;
};

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;
using HttpCompletion = std::function<void(Result<HttpResponse>)>;

/// The module's HTTP client. Every address it is given comes from a stranger's datagram or
/// document, so it fetches only http and https, bounds each answer in size and time, and
/// follows no redirect. A completion runs on the client's thread and dies with the client.
class HttpClient : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 maximumBodySize = 1024 * 1024;
        int timeoutMilliseconds = 15000;
    };

    explicit HttpClient(QObject* parent = nullptr);
    HttpClient(Limits limits, QObject* parent = nullptr);
    ~HttpClient() override;

    /// Any answer with a status is a success, whatever the status; the caller validates it.
    void get(const QUrl& url, HttpCompletion completion);
    void post(const QUrl& url, const HttpHeaders& headers, const QByteArray& body, HttpCompletion completion);

    /// The User-Agent the client sends: the application, its version and the system.
    static QByteArray defaultUserAgent();
    /// The headers every request carries unless the caller sets them.
    static HttpHeaders defaultHeaders();

private:
    void send(const QByteArray& verb, const QUrl& url, const HttpHeaders& headers, const QByteArray& body,
              HttpCompletion completion);
    QNetworkAccessManager* manager();

    Limits m_limits;
    QNetworkAccessManager* m_manager = nullptr;
};

} // namespace discovery
