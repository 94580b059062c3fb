#pragma once

// One HTTP exchange, bounded in size and in time. Every address Braxen fetches comes from a
// setting, a downloaded document or a stranger's datagram, so nothing but http and https is
// sent, no cache or cookie is kept, and no answer may grow or last without limit.

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QObject;

namespace platform {

/// Whether an address may be fetched or opened on a server's word: http or https with a host.
/// Anything else (file, data, a custom scheme) could reach local files or programs.
bool isWebAddress(const QUrl& url);

struct FetchLimits {
    qint64 maximumBodySize = 1024 * 1024;
    /// Bounds the whole exchange, so a server that trickles is stopped too.
    std::chrono::milliseconds timeout{15000};
    /// Redirects followed, each no less safe than the one before; none by default.
    int maximumRedirects = 0;
};

struct FetchRequest {
    QUrl url;
    QByteArray verb = QByteArrayLiteral("GET");
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

/// An answer of the server, whatever its status.
struct FetchResponse {
    int statusCode = 0;
    /// Lower case, without parameters; empty when the server named none.
    QByteArray mimeType;
    QByteArray body;

    bool succeeded() const { return statusCode >= 200 && statusCode <= 299; }
};

enum class FetchFailure { notWebAddress, transport, tooLarge, timedOut };

struct FetchResult {
    std::optional<FetchResponse> response;
    /// Set when there is no response.
    FetchFailure failure = FetchFailure::transport;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    QString message;
};

/// Sends the request through `network`, whose thread the context shares. `done` runs once with
/// the server's answer or with the reason there is none; when the context goes first, the
/// exchange is aborted and nothing runs.
void fetch(QNetworkAccessManager& network, const FetchRequest& request, const FetchLimits& limits,
           QObject* context, std::function<void(FetchResult)> done);

} // namespace platform
