#pragma once

#include <QString>
#include <QStringList>
#include <optional>

/// Picks the localisation of our bundled texts that best suits the user's languages.
namespace platform {

/// The first of the user's languages (most wanted first, as QLocale::uiLanguages() gives them,
/// "zh_TW.UTF-8" forms accepted) that one of the available localisations serves: an exact name
/// first, then the same language in the same script ("zh-TW" takes "zh-Hant"), then the same
/// language. Nothing when none of them is served.
std::optional<QString> preferredLocalization(const QStringList& available, const QStringList& userLanguages);

/// The user's languages as the system gives them, most wanted first.
QStringList userLanguages();

} // namespace platform
