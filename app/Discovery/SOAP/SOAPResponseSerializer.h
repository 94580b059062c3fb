#pragma once

#include "app/Discovery/HttpClient.h"

#include <QMap>
#include <QSet>
#include <optional>

/// Turns the answer to a SOAP call into the action's output arguments (status 200) or the
/// fault's error (status 500). Any other answer, and one that cannot be read, is a failure.
class SOAPResponseSerializer {
public:
    /// A success without a map is a 200 answer without a body.
    using Outcome = Result<std::optional<QMap<QString, QString>>>;

    static Outcome readResponse(const discovery::HttpResponse& response);

    static inline const QSet<int> acceptableStatusCodes{200, 500};
    static inline const QSet<QByteArray> acceptableContentTypes{"application/xml", "text/xml"};
};
