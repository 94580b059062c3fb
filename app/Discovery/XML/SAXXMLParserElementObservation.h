#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

/// One element path of interest to a streaming parser, with what to do at the element's
/// start, at its end and with its inner text. A "*" first stands for one or more leading
/// elements, a "*" last for exactly one element of any name.
struct SAXXMLParserElementObservation {
    using Start = std::function<void(const QString& name, const QHash<QString, QString>& attributes)>;
    using End = std::function<void(const QString& name)>;
    using Text = std::function<void(const QString& name, const QString& text)>;

    SAXXMLParserElementObservation(QStringList path, Start start = {}, End end = {}, Text text = {})
        : didStartParsingElement(std::move(start))
        , didEndParsingElement(std::move(end))
        , foundInnerText(std::move(text))
        , elementPath(std::move(path)) {}

    Start didStartParsingElement;
    End didEndParsingElement;
    Text foundInnerText;
    QStringList elementPath;
    std::optional<QString> innerText;

    bool matches(const QStringList& stack) const;
};
