#include "app/Promotion/StartUpPromotion/BoundedDownload.h"

namespace promotion {

void download(QNetworkAccessManager& network, const QUrl& url, const DownloadLimits& limits, QObject* context,
              std::function<void(std::optional<QByteArray>)> done) {
    // Promotion servers may move a page; a few redirects that stay as safe are followed.
    const platform::FetchLimits bounds{limits.maxBytes, limits.timeout, 5};
    platform::fetch(network, platform::FetchRequest{url}, bounds, context,
                    [done = std::move(done)](platform::FetchResult result) {
                        if (result.response && result.response->succeeded())
                            done(std::move(result.response->body));
                        else
                            done(std::nullopt);
                    });
}

} // namespace promotion
