#pragma once

#include <QString>

/// Reading and writing the few parts of freedesktop desktop entries that Braxen needs: one key
/// of the main group, and a program path that survives the Exec key's quoting rules.
namespace platform::DesktopEntry {

/// The value of a key in the [Desktop Entry] group of the file, empty when the file or the key is
/// missing. Localised variants of the key ("Name[de]") are other keys.
QString value(const QString& path, const QString& key);

/// The program path as one argument of an Exec value: quoted when it holds a reserved character,
/// with field-code percents doubled and backslashes escaped for the string value. Empty for a
/// path that no Exec value can carry (a line break or another control character).
QString execArgument(const QString& program);

} // namespace platform::DesktopEntry
