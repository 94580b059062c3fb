#pragma once

#include <QString>
#include <optional>

/// The kind of a toast: it picks the toast's icon and background colour.
enum class HudType { Info = 0, Warning = 1, Error = 2 };

/// The type of a raw value; none for anything but 0, 1 and 2.
inline std::optional<HudType> hudTypeFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return HudType(rawValue);
}

/// The bundle image of the type's icon ("hud_info", "hud_warning", "hud_error").
inline QString hudImageName(HudType type) {
    switch (type) {
    case HudType::Warning:
        return QStringLiteral("hud_warning");
    case HudType::Error:
        return QStringLiteral("hud_error");
    case HudType::Info:
        break;
    }
    return QStringLiteral("hud_info");
}

/// The bundle colour of the type's background.
inline QString hudColorName(HudType type) {
    switch (type) {
    case HudType::Warning:
        return QStringLiteral("hudColorWarning");
    case HudType::Error:
        return QStringLiteral("hudColorError");
    case HudType::Info:
        break;
    }
    return QStringLiteral("hudColorInfo");
}
