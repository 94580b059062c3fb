#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <optional>

namespace controls {

/// Whether the interface is drawn light or dark.
enum class Appearance { light, dark };

/// The palette of the dark appearance, for the standard widgets beside the drawn controls, when
/// the platform's own palette is light.
QPalette darkPalette();

/// The appearance the interface follows now: dark when the application palette's window
/// colour is dark, so that a dark desktop theme gives dark controls.
Appearance currentAppearance();

/// A colour with a light and a dark value, resolved against the appearance each time it is
/// drawn, so a control follows a change of theme at its next repaint. The bundle's named
/// colours come from the resource ":/colors/colors.json".
class NamedColor {
public:
    /// One colour for both appearances.
    NamedColor(const QColor& both)
        : m_light(both)
        , m_dark(both) {}
    NamedColor(const QColor& light, const QColor& dark)
        : m_light(light)
        , m_dark(dark) {}

    /// The bundle's colour of that name, or none when the bundle has no such colour.
    static std::optional<NamedColor> named(const QString& name);
    /// The bundle's colour of that name resolved now; fully transparent when it is missing,
    /// so a missing colour draws nothing rather than something wrong.
    static QColor resolve(const QString& name);

    QColor light() const { return m_light; }
    QColor dark() const { return m_dark; }
    QColor resolved(Appearance appearance) const { return appearance == Appearance::dark ? m_dark : m_light; }
    QColor resolved() const { return resolved(currentAppearance()); }

    bool operator==(const NamedColor&) const = default;

private:
    QColor m_light;
    QColor m_dark;
};

} // namespace controls
