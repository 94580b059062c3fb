#include "app/Discovery/SOAP/SOAPResponseSerializer.h"

#include "app/Discovery/SOAP/ErrSOAPResponseSerializer.h"
#include "app/Discovery/SOAP/SOAPResponseParser.h"

#include <cstdio>

SOAPResponseSerializer::Outcome
SOAPResponseSerializer::readResponse(const discovery::HttpResponse& response) {
    const bool typeAccepted = acceptableContentTypes.contains(response.mimeType) ||
                              (response.mimeType.isEmpty() && response.body.isEmpty());
    if (!acceptableStatusCodes.contains(response.statusCode) || !typeAccepted) {
        std::puts("SOAP Error status code not acceptable!");
        return Outcome::failure(
            makeError(QStringLiteral("Unacceptable SOAP response: status %1, content type \"%2\"")
                          .arg(response.statusCode)
                          .arg(QString::fromLatin1(response.mimeType))));
    }
    if (response.body.isEmpty()) {
        std::puts("SOAP Reponse data is empty!");
        if (response.statusCode == 200)
            return Outcome::success(std::nullopt);
        return Outcome::failure(makeError(QStringLiteral("SOAP fault without a body")));
    }
    if (response.statusCode == 200) {
        SOAPResponseParser parser;
        if (const std::optional<discovery::Error> error = parser.parse(response.body))
            return Outcome::failure(*error);
        return Outcome::success(parser.responseParameters());
    }
    ErrSOAPResponseSerializer fault;
    const std::optional<discovery::Error> error = fault.parse(response.body);
    return Outcome::failure(error.value_or(makeError(QStringLiteral("Unexpected Error"))));
}
