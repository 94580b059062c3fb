#pragma once

#include <QObject>
#include <QString>

/// The helper that the session starts at login: it starts Braxen unless Braxen already runs, and
/// then waits until Braxen, once it has finished launching, tells it to go.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    /// The distributed notification that ends the helper; its object is the application's identifier.
    static const QString& killLauncherNotification();

    explicit AppDelegate(QObject* parent = nullptr);

    /// Runs once the event loop is up.
    void applicationDidFinishLaunching();

    /// Quits at once when Braxen runs; otherwise listens for the notification, then starts Braxen.
    void launchMainAppOrQuit();

    /// Ends the helper's event loop.
    void terminate();
};
