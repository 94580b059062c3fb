/*
 * Works out the user's folders from the environment, with fixed places below the home folder as
 * fallbacks. Most results are rebuilt at each call, and the application's own folders are also
 * created on the way.
 */
#include "platform/core/Paths.h"

#include "platform/core/Identifiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::Paths {
namespace {

QString xdg(const char* variable, const char* fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return home() + QLatin1Char('/') + QLatin1String(fallbackBelowHome);
}

} // namespace

QString home() {
    const QString value = qEnvironmentVariable("HOME");
    if (!value.isEmpty())
        return QDir::cleanPath(value);
    // Without HOME the user database decides, and the root folder is the last resort, so the
    // result is not empty.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return QString::fromLocal8Bit(entry->pw_dir);
    return QDir::rootPath();
}

QString applicationSupport() {
    return xdg("XDG_DATA_HOME", ".local/share");
}

QString configHome() {
    return xdg("XDG_CONFIG_HOME", ".config");
}

// The mode is set on the last folder alone, even if it already existed; parents made by mkpath
// keep their default modes. An empty result means that the folder could not be created.
QString ensurePrivateFolder(const QString& path) {
    if (!QDir().mkpath(path))
        return {};
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return path;
}

QString applicationData() {
    const QString path = applicationSupport() + QLatin1Char('/') + Identifiers::application;
    QDir().mkpath(path);
    return path;
}

QString caches() {
    return ensurePrivateFolder(xdg("XDG_CACHE_HOME", ".cache") + QLatin1Char('/') + Identifiers::application);
}

QString groupContainer() {
    return ensurePrivateFolder(applicationSupport() + QLatin1Char('/') + Identifiers::group);
}

QString downloads() {
    // user-dirs.dirs holds lines such as XDG_DOWNLOAD_DIR="$HOME/Downloads".
    QFile file(configHome() + QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.startsWith(QLatin1String("XDG_DOWNLOAD_DIR=")))
                continue;
            // sizeof counts the closing zero byte, so 18 - 1 = 17 characters are cut.
            QString value = line.mid(int(sizeof("XDG_DOWNLOAD_DIR=")) - 1);
            if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            value.replace(QLatin1String("$HOME"), home());
            // A folder equal to home means that none is set, as with "$HOME/", whose slash
            // cleanPath drops; the search then goes on to the fallback.
            if (QDir::isAbsolutePath(value) && QDir::cleanPath(value) != home())
                return QDir::cleanPath(value);
        }
    }
    return home() + QStringLiteral("/Downloads");
}

} // namespace platform::Paths
