#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace braxen {

/// The file name of our plug-in for GNOME Files.
inline const QString fileManagerPluginFileName = QStringLiteral("libbraxen-nautilus.so");

/// The folders GNOME Files loads extensions from, for an installation below the program's own
/// prefix, /usr/local or /usr, in that order: lib/<multiarch triplet>/, lib64/ and lib/, each
/// with nautilus/extensions-4 (Files 43 and later) and nautilus/extensions-3.0.
QStringList fileManagerExtensionFolders();
/// The same, for the given prefixes.
QStringList fileManagerExtensionFolders(const QStringList& prefixes);

/// Where the plug-in is installed: the first of the folders that holds it; none when none does.
std::optional<QString> installedFileManagerPlugin(const QStringList& folders);

} // namespace braxen
