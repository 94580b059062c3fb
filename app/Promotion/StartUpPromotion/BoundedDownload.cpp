#include "app/Promotion/StartUpPromotion/BoundedDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace promotion {

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

void download(QNetworkAccessManager& network, const QUrl& url, const DownloadLimits& limits, QObject* context,
              std::function<void(std::optional<QByteArray>)> done) {
    if (!isWebAddress(url)) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(static_cast<int>(limits.timeout.count()));
    QNetworkReply* reply = network.get(request);

    // The reply reports once, whichever of finishing, overflowing or the deadline comes first.
    auto finish = std::make_shared<std::function<void(std::optional<QByteArray>)>>(std::move(done));
    auto report = [finish, reply, context = QPointer<QObject>(context)](std::optional<QByteArray> body) {
        if (!*finish)
            return;
        auto callback = std::move(*finish);
        *finish = nullptr;
        reply->abort();
        reply->deleteLater();
        if (context)
            callback(std::move(body));
    };
    auto tooLarge = [reply, limit = limits.maxBytes](qint64 received) {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        return received > limit || (length.isValid() && length.toLongLong() > limit);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [reply, tooLarge, report] {
        if (tooLarge(0))
            report(std::nullopt);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, context,
                     [tooLarge, report](qint64 received, qint64) {
                         if (tooLarge(received))
                             report(std::nullopt);
                     });
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, tooLarge, report] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            report(std::nullopt);
            return;
        }
        const QByteArray body = reply->readAll();
        if (tooLarge(body.size()))
            report(std::nullopt);
        else
            report(body);
    });
    // The transfer timeout only bounds silence; a server that trickles is stopped here.
    QTimer::singleShot(limits.timeout, reply, [report] { report(std::nullopt); });
    // When the context dies first, the reply goes with it rather than finishing unobserved.
    QObject::connect(context, &QObject::destroyed, reply, [reply] {
        reply->abort();
        reply->deleteLater();
    });
}

} // namespace promotion
