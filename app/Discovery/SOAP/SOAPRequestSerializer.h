#pragma once

#include "app/Discovery/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

/// Turns one UPnP action into a SOAP 1.1 request: its headers and its envelope.
class SOAPRequestSerializer {
public:
    /// One call: the action, the service type it belongs to and its input arguments in the
    /// order they are sent.
    struct Parameters {
        QString soapAction;
        QString serviceURN;
        QList<std::pair<QString, QString>> orderredArguments;
    };

    struct Request {
        discovery::HttpHeaders headers;
        QByteArray body;
    };

    /// Completes a request that already carries the given headers; nothing without parameters.
    static std::optional<Request> serializeRequest(const discovery::HttpHeaders& requestHeaders,
                                                   const Parameters* parameters);
    static QByteArray envelope(const Parameters& parameters);
    /// Character data: "&", "<" and ">" escaped.
    static QString escaped(const QString& text);
};
