/*
 * Builds an ordered list of extension folders from install prefixes, then walks such a list for
 * the first folder that holds the plug-in file. The order of the list therefore decides which copy
 * is reported.
 */
#include "app/Common/Support/FileManagerPlugin.h"

#include <QDir>
#include <QFileInfo>

namespace braxen {

QStringList fileManagerExtensionFolders(const QStringList& prefixes) {
    static const QStringList versions{QStringLiteral("nautilus/extensions-4"),
                                      QStringLiteral("nautilus/extensions-3.0")};
    QStringList folders;
    for (const QString& prefix : prefixes) {
        QStringList libraries;
        // Debian keeps libraries in a folder named after the multiarch triplet.
        const QDir lib(prefix + QStringLiteral("/lib"));
        // A prefix without a lib folder gives no entries here, which leaves just the two fixed
        // folders below.
        for (const QString& triplet :
             lib.entryList({QStringLiteral("*-linux-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            libraries << lib.filePath(triplet);
        libraries << prefix + QStringLiteral("/lib64") << prefix + QStringLiteral("/lib");
        for (const QString& library : libraries) {
            for (const QString& version : versions) {
                const QString folder = QDir::cleanPath(library + QLatin1Char('/') + version);
                // Prefixes that clean to the same path, such as /usr and /usr/, add their folders
                // once, at the earlier place.
                if (!folders.contains(folder))
                    folders << folder;
            }
        }
    }
    return folders;
}

QStringList fileManagerExtensionFolders() {
    return fileManagerExtensionFolders({QStringLiteral("/usr")});
}

std::optional<QString> installedFileManagerPlugin(const QStringList& folders) {
    for (const QString& folder : folders) {
        // isFile() follows symbolic links, so a link to the library counts, while a folder of that
        // name does not.
        const QFileInfo plugin(folder + QLatin1Char('/') + fileManagerPluginFileName);
        if (plugin.isFile())
            return plugin.absoluteFilePath();
    }
    return std::nullopt;
}

} // namespace braxen
