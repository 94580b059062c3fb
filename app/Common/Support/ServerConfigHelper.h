#pragma once

#include "app/Common/Support/QNServerData.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <mutex>
#include <optional>

class QNetworkAccessManager;

/// Name of the in-process notification posted, with no object, once a configuration
/// document has been read.
inline const QString kServerConfigLoaded = QStringLiteral("ServerConfigLoaded");

/// Fetches the remote configuration once per launch, reads it into serverInfo and announces
/// it. Nothing of the archive work depends on it: when the fetch fails the application runs
/// on what the user defaults already hold. With no configuration host it does not touch
/// the network at all.
class ServerConfigHelper : public QObject {
    Q_OBJECT
public:
    /// The process's helper, made on first use; it lives on the thread that first asks.
    static ServerConfigHelper& shared();

    /// Path of the document on the configuration host.
    static inline const QString documentPath = QStringLiteral("/zip/native_config.json");
    /// How long the request may go without any data before it is given up.
    static constexpr int timeoutMilliseconds = 15000;
    /// A longer body is no configuration document; the download stops there.
    static constexpr qint64 maximumBodySize = 1024 * 1024;

    ServerConfigHelper();
    ~ServerConfigHelper() override;

    QNServerData serverInfo() const;

    /// Starts the download and returns at once; call on the helper's thread. The response
    /// is handled on that thread, which also posts the notification.
    void fetchServerConfig();

    /// Reads a downloaded body (none when the transfer failed) into serverInfo and posts
    /// "ServerConfigLoaded"; a body that is no JSON object changes and posts nothing.
    void handleServerConfigResponse(const std::optional<QByteArray>& data);

    /// Copies the values into the standard user defaults, as the main page does when it
    /// hears "ServerConfigLoaded": most are stored, five only registered for this run, so
    /// that what the user chose stays.
    static void storeInUserDefaults(const QNServerData& data);

    /// Compares version strings with digit runs read as numbers ("1.10" after "1.9");
    /// negative, zero or positive.
    static int compareVersions(const QString& a, const QString& b);

private:
    mutable std::mutex m_mutex;
    QNServerData m_serverInfo;
    QNetworkAccessManager* m_network = nullptr;
};
