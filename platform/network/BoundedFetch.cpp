/*
 * Sends one HTTP request and hands its outcome to a callback, at most once. After the address
 * check the request is sent, and from then on the reply's signals drive the work: arriving data is
 * gathered and counted, a timer watches the total time, and the finished handler turns what was
 * gathered into a result. The handlers share one state block with the body, the first failure and
 * the callback. A stop for size or time records its failure before aborting, because the finished
 * handler reads it there.
 */
#include "platform/network/BoundedFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace platform {

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

namespace {

FetchResult failed(FetchFailure failure, QString message) {
    FetchResult result;
    result.failure = failure;
    result.message = std::move(message);
    return result;
}

} // namespace

void fetch(QNetworkAccessManager& network, const FetchRequest& wanted, const FetchLimits& limits,
           QObject* context, std::function<void(FetchResult)> done) {
    if (!isWebAddress(wanted.url)) {
        // Reported from the event loop, so the callback does not run inside fetch itself; with the
        // context as receiver, the call is dropped if the context goes first.
        QTimer::singleShot(0, context, [done = std::move(done), url = wanted.url] {
            done(failed(FetchFailure::notWebAddress, QStringLiteral("Unsupported URL: ") + url.toString()));
        });
        return;
    }
    QNetworkRequest request(wanted.url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // With zero redirects a 3xx answer is not followed but reaches the caller as a response with
    // that status.
    if (limits.maximumRedirects > 0) {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(limits.maximumRedirects);
    } else {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    // The transfer timeout bounds silence; the deadline below bounds the whole exchange.
    request.setTransferTimeout(static_cast<int>(limits.timeout.count()));
    for (const auto& [name, value] : wanted.headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = network.sendCustomRequest(request, wanted.verb, wanted.body);

    struct State {
        QByteArray body;
        std::optional<FetchFailure> failure;
        std::function<void(FetchResult)> done;
    };
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    // Copied because the handlers run after fetch has returned, when the caller's limits may be
    // gone.
    const qint64 limit = limits.maximumBodySize;
    const auto stop = [reply, state](FetchFailure failure) {
        // The first failure stands. It must be set before abort(), which can emit finished before
        // it returns.
        if (!state->failure)
            state->failure = failure;
        reply->abort();
    };
    const auto drain = [reply, state, limit, stop] {
        if (state->failure)
            return;
        state->body += reply->readAll();
        // A body of exactly the limit passes: with a limit of 1048576, a body of 1048577 bytes is
        // the smallest one refused.
        if (state->body.size() > limit)
            stop(FetchFailure::tooLarge);
    };
    // The reply is the context of its own connections: the caller's context is checked when
    // it finishes, so an exchange aborted by the caller's end reports to nobody.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, stop] {
        // A declared length lets a large body be refused before it is gathered; without one, the
        // count in drain decides.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit)
            stop(FetchFailure::tooLarge);
    });
    QObject::connect(reply, &QIODevice::readyRead, reply, drain);
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [stop] { stop(FetchFailure::timedOut); });
    deadline->start(limits.timeout);
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, state, drain, receiver = QPointer<QObject>(context)] {
            reply->deleteLater();
            // Takes in what is still unread. This can itself find the body too large, so it comes
            // before the failure is looked at.
            drain();
            if (!receiver || !state->done)
                return;
            FetchResult result;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (state->failure == FetchFailure::tooLarge) {
                result = failed(FetchFailure::tooLarge, QStringLiteral("Response too large"));
            } else if (state->failure == FetchFailure::timedOut) {
                result = failed(FetchFailure::timedOut, QStringLiteral("The request timed out."));
            } else if (!status.isValid()) {
                result = failed(FetchFailure::transport, reply->errorString());
                result.networkError = reply->error();
            } else {
                FetchResponse response;
                response.statusCode = status.toInt();
                // "Text/HTML; charset=utf-8" becomes "text/html".
                QByteArray type = reply->rawHeader(QByteArrayLiteral("Content-Type"));
                if (const qsizetype semicolon = type.indexOf(';'); semicolon >= 0)
                    type.truncate(semicolon);
                response.mimeType = type.trimmed().toLower();
                response.body = std::move(state->body);
                result.response = std::move(response);
            }
            // Moved out and cleared before the call, so that a second finished signal would find
            // no callback to run.
            auto report = std::move(state->done);
            state->done = nullptr;
            report(std::move(result));
        });
    // The QPointer to the context is already null when destroyed is emitted, so the finished
    // handler that this abort sets off returns without reporting.
    QObject::connect(context, &QObject::destroyed, reply, [reply] {
        reply->abort();
        reply->deleteLater();
    });
}

} // namespace platform
