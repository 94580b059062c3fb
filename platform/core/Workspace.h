#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

/// Hands files, folders, addresses and applications over to the desktop: the file manager, the
/// default handler of a type, a desktop entry, the mail client. Nothing here runs a file itself,
/// and no command goes through a shell.
class Workspace {
public:
    /// Shows the items selected in the file manager; without a file manager on the bus, opens the
    /// folders that hold them. Returns at once. The same items revealed again within a few
    /// seconds are already on show: a file manager would open a second window for them.
    static void revealItems(const QList<QUrl>& items);

    /// Opens a file, folder or address with the desktop's default handler for its type. A program
    /// or script is opened like any document, never executed. Returns whether an opener started.
    static bool open(const QUrl& url);

    /// Starts the application of a desktop entry ("org.example.App.desktop"), handing it the
    /// given files or addresses. Returns whether a launch was requested.
    static bool openApplication(const QString& desktopId, const QList<QUrl>& urls = {});

    struct Mail {
        QStringList recipients;
        QString subject;
        QString body;
        QStringList attachments; // local paths
    };
    /// Opens a new message in the user's mail client. Returns whether the composer was started.
    static bool composeMail(const Mail& mail);

    /// Whether a process owns the bus name; applications announce themselves by their names.
    /// A caller that must not stall (a plug-in inside another program) gives a time limit in
    /// milliseconds; a bus that does not answer in time counts as "not running".
    static bool isApplicationRunning(const QString& busName, int timeoutMs = -1);

    /// Starts the main application, or brings it forward when it runs: by its bus name when the
    /// bus can start it, else by its desktop entry. Returns at once.
    static void launchMainApplication();

    /// The desktop entry file for an id, in the XDG applications folders; empty when there is none.
    static QString desktopEntryPath(const QString& desktopId);
};

} // namespace platform
