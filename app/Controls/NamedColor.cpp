/*
 * Loads the bundle's colours from JSON into a table on first use and answers lookups by name from
 * it. Resolving a colour picks its light or dark value by the lightness of the application
 * palette's window colour at that moment, so the table itself need not change with the theme.
 */
#include "app/Controls/NamedColor.h"

#include "app/Controls/BundleResources.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>

namespace controls {

QPalette darkPalette() {
    QPalette dark;
    const QColor window(0x2A, 0x2D, 0x2F), base(0x1F, 0x21, 0x23), text(0xE6, 0xE8, 0xE9);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x97, 0x9E));
    dark.setColor(QPalette::Highlight, QColor(0x3A, 0x7F, 0xB3));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(0x6F, 0xB3, 0xE8));
    dark.setColor(QPalette::Mid, QColor(0x3A, 0x3F, 0x42));
    // These follow the calls above on purpose: setColor() without a group writes all groups, so an
    // earlier disabled colour would be overwritten.
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6B, 0x74, 0x79));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6B, 0x74, 0x79));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6B, 0x74, 0x79));
    return dark;
}

Appearance currentAppearance() {
    // Lightness is the mean of the largest and smallest channel: for 0x2A, 0x2D, 0x2F it is (42 +
    // 47) / 2 / 255, about 0.17, hence dark. Exactly 0.5 counts as light.
    const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    return window.lightnessF() < 0.5 ? Appearance::dark : Appearance::light;
}

namespace {

QHash<QString, NamedColor> loadBundleColors() {
    loadBundleResources();
    QHash<QString, NamedColor> colors;
    QFile file(QStringLiteral(":/colors/colors.json"));
    if (!file.open(QIODevice::ReadOnly))
        return colors;
    // Malformed JSON yields an empty object, and so an empty table, just as a file that does not
    // open does.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QColor light = QColor::fromString(entry.value(QStringLiteral("light")).toString());
        QColor dark = QColor::fromString(entry.value(QStringLiteral("dark")).toString());
        // An entry needs a valid light value, even if its dark one is valid; a missing dark value
        // falls back to the light one.
        if (!light.isValid())
            continue;
        if (!dark.isValid())
            dark = light;
        colors.insert(it.key(), NamedColor(light, dark));
    }
    return colors;
}

} // namespace

std::optional<NamedColor> NamedColor::named(const QString& name) {
    // Read once: the file is compiled in and never changes while the program runs.
    static const QHash<QString, NamedColor> colors = loadBundleColors();
    const auto it = colors.constFind(name);
    if (it == colors.constEnd())
        return std::nullopt;
    return *it;
}

QColor NamedColor::resolve(const QString& name) {
    const std::optional<NamedColor> color = named(name);
    return color ? color->resolved() : QColor(Qt::transparent);
}

} // namespace controls
