#pragma once

#include <QString>
#include <QStringList>
#include <optional>

/// Whether our plug-in for GNOME Files is in place. The tutorial and the preferences ask this
/// one question, so that they never tell the user two different things.
namespace braxen {

/// The file name of our plug-in for GNOME Files.
inline const QString fileManagerPluginFileName = QStringLiteral("libbraxen-nautilus.so");

/// The folders GNOME Files loads extensions from. Files looks only in its own folder under /usr,
/// whatever prefix Braxen was installed to, so a plug-in anywhere else does not count: under
/// /usr, lib/<multiarch triplet>/, lib64/ and lib/, each with nautilus/extensions-4 (Files 43 and
/// later) and nautilus/extensions-3.0.
QStringList fileManagerExtensionFolders();
/// The same folders below each of the given prefixes, in that order.
QStringList fileManagerExtensionFolders(const QStringList& prefixes);

/// Where the plug-in is installed: the first of the folders that holds it; none when none does.
std::optional<QString> installedFileManagerPlugin(const QStringList& folders);

} // namespace braxen
