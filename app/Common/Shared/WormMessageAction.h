#pragma once

#include <QtGlobal>
#include <optional>

/// What the file-manager plug-in asks the application to do with the items selected there.
/// The raw values are stored in the shared settings and sent in messages.
enum class WormMessageAction : qint64 {
    extract = 0, ///< extract the selected archives
    archive = 1, ///< compress the selected items
    preview = 2, ///< preview the one selected archive
};

/// The case of a raw value; nothing for any value but 0, 1 and 2.
constexpr std::optional<WormMessageAction> wormMessageAction(qint64 rawValue) {
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return WormMessageAction(rawValue);
}
