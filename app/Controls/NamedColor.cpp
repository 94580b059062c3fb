#include "app/Controls/NamedColor.h"

#include "app/Controls/BundleResources.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>

namespace controls {

Appearance currentAppearance() {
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
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QColor light = QColor::fromString(entry.value(QStringLiteral("light")).toString());
        QColor dark = QColor::fromString(entry.value(QStringLiteral("dark")).toString());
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
