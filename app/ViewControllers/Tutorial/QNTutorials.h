#pragma once

#include <QString>
#include <array>
#include <optional>

/// The pages of the tutorial, in the order they are shown. The raw values name the pages.
enum class QNTutorials { finderExtension, openWith };

inline constexpr std::array<QNTutorials, 2> allQNTutorials{QNTutorials::finderExtension,
                                                           QNTutorials::openWith};

QString rawValue(QNTutorials page);
/// The page of that raw value; none for any other text.
std::optional<QNTutorials> qnTutorialsFromRawValue(const QString& rawValue);
