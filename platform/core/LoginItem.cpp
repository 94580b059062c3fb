/*
 * Turns start at login on and off by writing or deleting one desktop entry in the autostart
 * folder. No state is held in memory: setEnabled changes the file and isEnabled reads it afresh,
 * so edits made by the desktop's own settings are seen at the next call. The program normally
 * comes from helperProgram, passes through entryContents to become text, and reaches the disk in
 * one replacement.
 */
#include "platform/core/LoginItem.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/DesktopEntry.h"
#include "platform/core/Identifiers.h"
#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLoginItem, "braxen.platform.loginitem")

namespace platform {

namespace {

const QString helperName = QStringLiteral("DorvelHelper");

// An absolute path is demanded because the session that later reads the entry need not share this
// process's working directory.
bool isExecutableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() && info.isExecutable();
}

} // namespace

QString LoginItem::entryPath() {
    return Paths::configHome() + QStringLiteral("/autostart/") + Identifiers::helper +
           QStringLiteral(".desktop");
}

QString LoginItem::helperProgram() {
    QStringList candidates;
    // applicationDirPath needs an application object; without one, the path fixed at build time is
    // the single candidate left.
    if (QCoreApplication::instance()) {
        const QString here = QCoreApplication::applicationDirPath();
        candidates << here + QLatin1Char('/') + helperName
                   << QDir::cleanPath(here + QStringLiteral("/" BRAXEN_LIBEXECDIR_FROM_BINDIR "/") +
                                      helperName);
    }
    candidates << QStringLiteral(BRAXEN_LIBEXECDIR "/") + helperName;
    for (const QString& candidate : candidates) {
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

// The quoting is left to DesktopEntry::execArgument, and its empty result is passed on as empty
// contents, which setEnabled takes as a refusal to write.
QByteArray LoginItem::entryContents(const QString& program) {
    const QString exec = DesktopEntry::execArgument(program);
    if (exec.isEmpty())
        return {};
    // NoDisplay keeps the helper out of the application menus; the two switches state plainly that
    // the entry is on, for sessions that honour either.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Braxen\n"
                                        "Comment=Starts Braxen when you log in\n"
                                        "Icon=") +
                         Identifiers::application +
                         QStringLiteral("\n"
                                        "Exec=") +
                         exec +
                         QStringLiteral("\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n"
                                        "Hidden=false\n"
                                        "NoDisplay=true\n");
    return text.toUtf8();
}

bool LoginItem::setEnabled(bool enabled, const QString& program) {
    const QString path = entryPath();
    if (!enabled) {
        // Switching off what is already off counts as success, and the program argument plays no
        // part in this branch.
        if (!QFileInfo::exists(path))
            return true;
        if (!QFile::remove(path)) {
            qCWarning(lcLoginItem) << "could not remove" << path;
            return false;
        }
        return true;
    }
    // The program and the contents are both checked before the file is touched, so a refused
    // request leaves an earlier entry as it was.
    if (!isExecutableFile(program)) {
        qCWarning(lcLoginItem) << "no helper program at" << program;
        return false;
    }
    const QByteArray contents = entryContents(program);
    if (contents.isEmpty()) {
        qCWarning(lcLoginItem) << "the helper's path cannot be written into an entry:" << program;
        return false;
    }
    if (const auto failure = AtomicFile::replace(path, contents, 0644)) {
        qCWarning(lcLoginItem) << "could not write" << path << *failure;
        return false;
    }
    return true;
}

bool LoginItem::isEnabled() {
    const QString path = entryPath();
    if (!QFileInfo(path).isFile())
        return false;
    // Both tests look for the one value that switches the entry off, so another value leaves it
    // on: Hidden=false passes the first, while X-GNOME-Autostart-enabled=false fails the second.
    return DesktopEntry::value(path, QStringLiteral("Hidden")) != QLatin1String("true") &&
           DesktopEntry::value(path, QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

} // namespace platform
