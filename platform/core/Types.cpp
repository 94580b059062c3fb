#include "platform/core/Types.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QStringList>
#include <array>

namespace platform::Types {

namespace {

// The names shared-mime-info has used for Windows programs over the years; any of them counts.
const QStringList& windowsExecutableTypes() {
    static const QStringList types = {
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/vnd.microsoft.portable-executable"),
        QStringLiteral("application/x-ms-ne-executable"),
    };
    return types;
}

} // namespace

QMimeType mimeTypeForFile(const QString& path) {
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchDefault);
}

QMimeType mimeTypeForName(const QString& name) {
    // Only the name: a path that happens to exist must not change the answer.
    return QMimeDatabase().mimeTypeForFile(QFileInfo(name).fileName(), QMimeDatabase::MatchExtension);
}

QMimeType mimeTypeForExtension(const QString& extension) {
    if (extension.isEmpty())
        return QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream"));
    return mimeTypeForName(QStringLiteral("file.") + extension);
}

bool conforms(const QMimeType& type, const QString& ancestor) {
    if (!type.isValid())
        return false;
    const bool family = ancestor.endsWith(QLatin1String("/*"));
    const QString prefix = ancestor.left(ancestor.size() - 1);
    QStringList names = type.allAncestors();
    names.prepend(type.name());
    for (const QString& name : names) {
        if (family ? name.startsWith(prefix) : name == ancestor)
            return true;
    }
    return false;
}

bool isImage(const QString& name) {
    return conforms(mimeTypeForName(name), QStringLiteral("image/*"));
}

bool isAudiovisual(const QString& name) {
    const QMimeType type = mimeTypeForName(name);
    return conforms(type, QStringLiteral("audio/*")) || conforms(type, QStringLiteral("video/*"));
}

bool isHtml(const QString& name) {
    return conforms(mimeTypeForName(name), QStringLiteral("text/html"));
}

bool isWindowsExecutable(const QString& name) {
    const QMimeType type = mimeTypeForName(name);
    for (const QString& candidate : windowsExecutableTypes()) {
        if (conforms(type, candidate))
            return true;
    }
    return false;
}

QString typeDescription(const QMimeType& type) {
    QString text = type.isValid() ? type.comment() : QString();
    // The type database writes most descriptions in lower case ("folder"); a column of them
    // reads as names, each starting with a capital.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString typeDescriptionForFile(const QString& path) {
    return typeDescription(mimeTypeForFile(path));
}

QString formatByteCount(qint64 bytes) {
    const QLocale locale;
    if (bytes < 0)
        bytes = 0;
    if (bytes == 1)
        return QCoreApplication::translate("platform::Types", "1 byte");
    if (bytes < 1000)
        return QCoreApplication::translate("platform::Types", "%1 bytes").arg(locale.toString(bytes));
    static constexpr std::array units = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes) / 1000.0;
    std::size_t unit = 0;
    // Step up while the rounded figure would read 1000.0 or more.
    while (unit + 1 < units.size() && value >= 999.95) {
        value /= 1000.0;
        ++unit;
    }
    return locale.toString(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace platform::Types
