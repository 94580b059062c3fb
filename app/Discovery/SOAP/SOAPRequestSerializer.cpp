#include "app/Discovery/SOAP/SOAPRequestSerializer.h"

namespace {

bool hasHeader(const discovery::HttpHeaders& headers, const QByteArray& name) {
    for (const auto& [present, value] : headers) {
        if (present.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void setHeader(discovery::HttpHeaders& headers, const QByteArray& name, const QByteArray& value) {
    headers.removeIf(
        [&name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

} // namespace

QString SOAPRequestSerializer::escaped(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            result += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            result += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            result += QStringLiteral("&gt;");
        else
            result += c;
    }
    return result;
}

QByteArray SOAPRequestSerializer::envelope(const Parameters& parameters) {
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "<s:Envelope s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                                  "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>");
    text += QStringLiteral("<u:") + parameters.soapAction + QStringLiteral(" xmlns:u=\"") +
            parameters.serviceURN + QStringLiteral("\">");
    for (const auto& [name, value] : parameters.orderredArguments)
        text += QLatin1Char('<') + name + QLatin1Char('>') + escaped(value) + QStringLiteral("</") + name +
                QLatin1Char('>');
    text += QStringLiteral("</u:") + parameters.soapAction + QLatin1Char('>');
    text += QStringLiteral("</s:Body></s:Envelope>");
    return text.toUtf8();
}

std::optional<SOAPRequestSerializer::Request>
SOAPRequestSerializer::serializeRequest(const discovery::HttpHeaders& requestHeaders,
                                        const Parameters* parameters) {
    if (!parameters)
        return std::nullopt;
    Request request{requestHeaders, {}};
    for (const auto& [name, value] : discovery::HttpClient::defaultHeaders()) {
        if (!hasHeader(request.headers, name))
            request.headers.append({name, value});
    }
    if (!hasHeader(request.headers, QByteArrayLiteral("Content-Type")))
        request.headers.append(
            {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/xml; charset=\"utf-8\"")});
    setHeader(request.headers, QByteArrayLiteral("SOAPACTION"),
              '"' + parameters->serviceURN.toUtf8() + '#' + parameters->soapAction.toUtf8() + '"');
    request.body = envelope(*parameters);
    setHeader(request.headers, QByteArrayLiteral("Content-Length"), QByteArray::number(request.body.size()));
    return request;
}
