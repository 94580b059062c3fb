#pragma once

#include "platform/network/BoundedFetch.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace promotion {

struct DownloadLimits {
    qint64 maxBytes = 1024 * 1024;
    std::chrono::milliseconds timeout{15000};
};

/// Reads one web resource as a whole, in the background of the event loop, bounded in size
/// and in time, past any cache. `done` runs once on the context's thread with the body, or
/// with nothing when the address is no web address, the server answers other than 2xx, the
/// body grows past the limit or the time runs out. Nothing runs when the context goes first.
void download(QNetworkAccessManager& network, const QUrl& url, const DownloadLimits& limits, QObject* context,
              std::function<void(std::optional<QByteArray>)> done);

} // namespace promotion
