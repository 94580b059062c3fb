/*
 * Turns requests to reveal, open, launch or mail into D-Bus calls or detached helper programs. A
 * true result from open, openApplication or composeMail therefore means that a request was made,
 * not that the desktop carried it out. Revealing and D-Bus activation go over the session bus
 * first and turn to a fall-back when the bus is missing or the call ends in an error. Those
 * replies arrive through watchers owned by the application object and need a running event loop.
 * Only isApplicationRunning waits for its answer. The last revealed items and their time are
 * remembered between calls, under a mutex.
 */
#include "platform/core/Workspace.h"

#include "platform/core/ActivationToken.h"
#include "platform/core/DesktopEntry.h"
#include "platform/core/Identifiers.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <functional>

Q_LOGGING_CATEGORY(lcWorkspace, "braxen.platform.workspace")

namespace platform {

namespace {

// Serves as both the bus name and the interface name in the ShowItems call.
const QString fileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

// gio asks GLib for the default application of the type; xdg-open is the fall-back where GLib's
// tool is missing. Both take the address as one argument, never through a shell.
bool startOpener(const QUrl& url) {
    const QString argument = url.isLocalFile()
                                 ? QUrl::fromLocalFile(url.toLocalFile()).toString(QUrl::FullyEncoded)
                                 : url.toString(QUrl::FullyEncoded);
    // The first tool found decides the result: if gio exists but fails to start, xdg-open is not
    // tried.
    if (const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio")); !gio.isEmpty())
        return QProcess::startDetached(gio, {QStringLiteral("open"), argument});
    if (const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open")); !xdg.isEmpty())
        return QProcess::startDetached(xdg, {argument});
    qCWarning(lcWorkspace) << "no opener for" << argument;
    return false;
}

void openEnclosingFolders(const QList<QUrl>& items) {
    QSet<QString> opened;
    for (const QUrl& item : items) {
        if (!item.isLocalFile())
            continue;
        // The parent folder is the key, so five files from one folder open it once.
        const QString folder = QFileInfo(item.toLocalFile()).absolutePath();
        if (opened.contains(folder))
            continue;
        opened.insert(folder);
        startOpener(QUrl::fromLocalFile(folder));
    }
}

// The object path that a D-Bus activatable application exports, after its bus name.
QString objectPathForBusName(const QString& name) {
    QString path = QLatin1Char('/') + name;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    // D-Bus object paths allow only letters, digits and underscores between slashes, hence the
    // dash is replaced: org.example.My-App gives /org/example/My_App.
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

QStringList uriStrings(const QList<QUrl>& urls) {
    QStringList strings;
    for (const QUrl& url : urls)
        strings << url.toString(QUrl::FullyEncoded);
    return strings;
}

// Calls Activate, or Open with the addresses, on an application's bus name; on failure runs the
// given fall-back on the main thread.
void callApplication(const QString& busName, const QList<QUrl>& urls, std::function<void()> otherwise) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a bus there is no reply to wait for, and the fall-back runs before this function
        // returns.
        if (otherwise)
            otherwise();
        return;
    }
    QDBusMessage call;
    if (urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(busName, objectPathForBusName(busName), applicationInterface,
                                              QStringLiteral("Activate"));
        // Activate takes just the map of platform data, Open the addresses and then the map; the
        // map must be sent even when empty, or the signature would not match.
        call << QVariantMap();
    } else {
        call = QDBusMessage::createMethodCall(busName, objectPathForBusName(busName), applicationInterface,
                                              QStringLiteral("Open"));
        call << uriStrings(urls) << QVariantMap();
    }
    // The watcher outlives this function and deletes itself once the reply is handled. An error
    // covers a name the bus cannot start as well as a call that timed out.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [otherwise = std::move(otherwise), busName](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (finished->isError()) {
                             qCInfo(lcWorkspace)
                                 << busName << "did not answer:" << finished->error().message();
                             if (otherwise)
                                 otherwise();
                         }
                     });
}

} // namespace

void Workspace::revealItems(const QList<QUrl>& items) {
    if (items.isEmpty())
        return;
    {
        // These are shared by all callers in the process; the block ends before the bus call, so
        // the lock is never held while talking to the bus.
        static QMutex mutex;
        static QList<QUrl> lastItems;
        static QElapsedTimer lastTime;
        QMutexLocker lock(&mutex);
        // A dropped repeat does not restart the clock: with the same list at 0, 2 and 3.1 seconds,
        // the second is dropped and the third goes through. The lists must match in order too.
        if (lastTime.isValid() && lastTime.elapsed() < 3000 && lastItems == items)
            return;
        lastItems = items;
        lastTime.start();
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openEnclosingFolders(items);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                       fileManagerService, QStringLiteral("ShowItems"));
    // The token of the request being answered lets the file manager's window come forward.
    call << uriStrings(items) << ActivationToken::take();
    // The handler keeps its own copy of the items, since the caller's list may be gone when the
    // reply comes.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [items](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (finished->isError())
                             openEnclosingFolders(items);
                     });
}

bool Workspace::open(const QUrl& url) {
    if (!url.isValid() || url.isEmpty())
        return false;
    // A missing file is refused here because the opener runs detached and its later failure would
    // not be seen.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    return startOpener(url);
}

QString Workspace::desktopEntryPath(const QString& desktopId) {
    // The id is appended to a folder name below, so a slash in it could lead outside that folder.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')) ||
        !desktopId.endsWith(QLatin1String(".desktop")))
        return {};
    // The user's own folder comes first in this list, which lets a personal entry take precedence
    // over the system's.
    const QStringList roots = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& root : roots) {
        if (const QString direct = root + QLatin1Char('/') + desktopId; QFileInfo(direct).isFile())
            return direct;
        // An entry in a subfolder has the folder's name and a dash before its own in its id.
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The id is rebuilt from the path below the root: tools/edit.desktop becomes
            // tools-edit.desktop.
            QString id = QDir(root).relativeFilePath(path);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (id == desktopId)
                return path;
        }
    }
    return {};
}

bool Workspace::openApplication(const QString& desktopId, const QList<QUrl>& urls) {
    const QString path = desktopEntryPath(desktopId);
    if (path.isEmpty()) {
        qCWarning(lcWorkspace) << "no desktop entry" << desktopId;
        return false;
    }
    // Captures by value because it may run from the D-Bus reply, long after openApplication has
    // returned.
    const auto launchEntry = [path, urls] {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty())
            return false;
        QStringList arguments = {QStringLiteral("launch"), path};
        for (const QUrl& url : urls)
            arguments << (url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded));
        return QProcess::startDetached(gio, arguments);
    };
    if (DesktopEntry::value(path, QStringLiteral("DBusActivatable")) == QLatin1String("true")) {
        // An activatable entry is named after its bus name: org.example.App.desktop gives
        // org.example.App.
        const QString busName = desktopId.chopped(int(qstrlen(".desktop")));
        // The result of a fall-back launch is dropped, as true has usually been returned by then.
        callApplication(busName, urls, [launchEntry] { launchEntry(); });
        return true;
    }
    return launchEntry();
}

bool Workspace::composeMail(const Mail& mail) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return false;
    QStringList arguments = {QStringLiteral("--utf8")};
    if (!mail.subject.isEmpty())
        arguments << QStringLiteral("--subject") << mail.subject;
    if (!mail.body.isEmpty())
        arguments << QStringLiteral("--body") << mail.body;
    // Relative attachment paths are resolved against this process's working directory.
    for (const QString& attachment : mail.attachments)
        arguments << QStringLiteral("--attach") << QFileInfo(attachment).absoluteFilePath();
    for (const QString& recipient : mail.recipients) {
        // A recipient is a trailing argument: one that reads as an option is no address.
        if (!recipient.isEmpty() && !recipient.startsWith(QLatin1Char('-')))
            arguments << recipient;
    }
    return QProcess::startDetached(program, arguments);
}

bool Workspace::isApplicationRunning(const QString& busName, int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The question goes to the bus itself; a call to the application's own name could start it.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << busName;
    // Blocks the calling thread; a timeout comes back as an error message, which the type test
    // below turns into false.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

void Workspace::launchMainApplication() {
    const QString entry = Identifiers::application + QStringLiteral(".desktop");
    // If the entry is D-Bus activatable, openApplication tries the bus once more and then ends
    // with gio, so the two fall-backs cannot loop.
    callApplication(Identifiers::application, {}, [entry] {
        if (!openApplication(entry))
            qCWarning(lcWorkspace) << "could not launch" << entry;
    });
}

} // namespace platform
