#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

/// Renders the printed form of UPnP objects: one block of "name = text" lines, each value
/// indented so that nested blocks stay readable. Lines keep no fixed order.
class PropertyPrinter {
public:
    /// Every line feed followed by one tab.
    static QString indented(const QString& text);
    static QString arrayBlock(const QStringList& lines);
    static QString block(const QHash<QString, QString>& properties, const QString& separator);

    /// A printable value: its text, indented; "nil" when absent.
    void add(const QString& name, const std::optional<QString>& description);
    /// Printable elements: each indented, then the whole block.
    void addPrintableArray(const QString& name, const std::optional<QStringList>& descriptions);
    /// Plain elements: as they are, then the whole block indented.
    void addArray(const QString& name, const std::optional<QStringList>& values);
    void addMap(const QString& name, const std::optional<QMap<QString, QString>>& map,
                bool printableValues = false);

    QString description() const { return block(m_properties, QStringLiteral("=")); }

private:
    QHash<QString, QString> m_properties;
};
