#pragma once

#include "app/Discovery/SOAP/SOAPRequestSerializer.h"
#include "app/Discovery/SOAP/SOAPResponseSerializer.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

/// The HTTP client of one UPnP service's SOAP calls: posts an action to a control URL and
/// reports the output arguments or the error, on the manager's thread.
class SOAPSessionManager : public QObject {
    Q_OBJECT
public:
    using Success = std::function<void(const std::optional<QMap<QString, QString>>& result)>;
    using Failure = std::function<void(const discovery::Error& error)>;

    explicit SOAPSessionManager(std::optional<QUrl> baseURL, QObject* parent = nullptr);

    const std::optional<QUrl>& baseURL() const { return m_baseURL; }
    /// A relative URL is resolved against the base URL.
    void post(const QString& url, const SOAPRequestSerializer::Parameters& parameters, Success success,
              Failure failure);

private:
    std::optional<QUrl> m_baseURL;
    discovery::HttpClient* m_client;
};
