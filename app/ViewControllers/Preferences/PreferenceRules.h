#pragma once

#include <QString>
#include <QStringList>
#include <optional>

/// The rules behind the preference tabs, as plain functions over values.
namespace preferences {

/// The whole text as a decimal integer (an optional sign, then digits only) within
/// [minimum, maximum]; none for anything else, an empty text included.
std::optional<qint64> boundedInteger(const QString& text, qint64 minimum, qint64 maximum);

/// The path as a folder pop-up shows it: the home folder at its start, as a whole component,
/// becomes "~".
QString abbreviatedPath(const QString& path, const QString& home);

/// A language's name in its own language, every word capitalised ("English", "简体中文").
QString languageDisplayName(const QString& identifier);

} // namespace preferences
