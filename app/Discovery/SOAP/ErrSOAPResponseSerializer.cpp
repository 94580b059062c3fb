#include "app/Discovery/SOAP/ErrSOAPResponseSerializer.h"

#include <QRegularExpression>

namespace {

std::optional<QString> firstText(const XMLDocument& document, const QString& expression) {
    const std::optional<XMLDocument::Element> element = document.firstChild(expression);
    return element ? std::optional<QString>(element->stringValue()) : std::nullopt;
}

QVariant valueOrNull(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

} // namespace

std::optional<discovery::Error> ErrSOAPResponseSerializer::parse(const XMLDocument& document) {
    faultCode = firstText(document, QStringLiteral("//faultcode"));
    faultString = firstText(document, QStringLiteral("//faultstring"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QList<XMLDocument::Element> details = document.xpath(QStringLiteral("//detail/*/*"));
    for (const XMLDocument::Element& detail : details) {
        const QString text = detail.stringValue();
        if (detail.tag() == QLatin1String("errorCode")) {
            bool ok = false;
            const qint64 code = text.toLongLong(&ok);
            errorCode = decimal.match(text).hasMatch() && ok ? std::optional<qint64>(code) : std::nullopt;
        } else if (detail.tag() == QLatin1String("errorDescription")) {
            errorDescription = text;
        }
    }
    discovery::Error error;
    error.code = errorCode.value_or(-1);
    error.userInfo.insert(QStringLiteral("faultCode"), valueOrNull(faultCode));
    error.userInfo.insert(QStringLiteral("faultString"), valueOrNull(faultString));
    error.userInfo.insert(QStringLiteral("errorDescription"), valueOrNull(errorDescription));
    return error;
}
