/*
 * Collects named texts in a hash and joins them into one braced block on request. The add methods
 * format a value when it is stored, and description() runs block() over the result, which indents
 * continuation lines once more. Adding a name twice keeps the later value.
 */
#include "app/Discovery/UPnP/PropertyPrinter.h"

QString PropertyPrinter::indented(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('\n'), QStringLiteral("\n\t"));
    return result;
}

// An empty list still gives both braces, on two lines.
QString PropertyPrinter::arrayBlock(const QStringList& lines) {
    QString text = QStringLiteral("{ \n");
    for (const QString& line : lines)
        text += QLatin1Char('\t') + line + QLatin1Char('\n');
    return text + QLatin1Char('}');
}

QString PropertyPrinter::block(const QHash<QString, QString>& properties, const QString& separator) {
    QString text = QStringLiteral("{ \n");
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        text += QLatin1Char('\t') + it.key() + QLatin1Char(' ') + separator + QLatin1Char(' ') +
                indented(it.value()) + QStringLiteral(" \n");
    return text + QLatin1Char('}');
}

void PropertyPrinter::add(const QString& name, const std::optional<QString>& description) {
    m_properties.insert(name, description ? indented(*description) : QStringLiteral("nil"));
}

// Elements are indented before the block is built, because arrayBlock() puts a tab before an
// element's first line only.
void PropertyPrinter::addPrintableArray(const QString& name, const std::optional<QStringList>& descriptions) {
    if (!descriptions) {
        m_properties.insert(name, QStringLiteral("nil"));
        return;
    }
    QStringList lines;
    for (const QString& description : *descriptions)
        lines << indented(description);
    m_properties.insert(name, indented(arrayBlock(lines)));
}

// For the single value a, the stored element line starts with two tabs: one from arrayBlock(), one
// from indented(). description() adds a third.
void PropertyPrinter::addArray(const QString& name, const std::optional<QStringList>& values) {
    m_properties.insert(name, values ? indented(arrayBlock(*values)) : QStringLiteral("nil"));
}

void PropertyPrinter::addMap(const QString& name, const std::optional<QMap<QString, QString>>& map,
                             bool printableValues) {
    if (!map) {
        m_properties.insert(name, QStringLiteral("nil"));
        return;
    }
    QHash<QString, QString> entries;
    for (auto it = map->cbegin(); it != map->cend(); ++it)
        entries.insert(it.key(), printableValues ? indented(it.value()) : it.value());
    m_properties.insert(name, indented(block(entries, QStringLiteral(":"))));
}
