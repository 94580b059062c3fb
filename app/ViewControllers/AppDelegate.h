#pragma once

#include "app/ViewControllers/MainWindowController.h"

#include <QFileDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <memory>
#include <thread>

class MainMenuController;
class PreferenceWindowController;
namespace braxen {
class StatusItemController;
class WelcomeWindowController;
} // namespace braxen
namespace platform {
class SingleInstance;
} // namespace platform

/// The application's delegate: it owns the shared open panel, the status item, the tutorial
/// and preferences windows, makes the main window, runs the launch steps once the window is
/// shown, answers files the desktop asks us to open and a second start's requests, and tidies
/// up at the end.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    /// The one delegate of the process, or null before it is made.
    static AppDelegate* shared();

    QFileDialog* openPanel() const { return m_openPanel; }
    braxen::StatusItemController* statusItemController() const { return m_statusItemController.get(); }
    /// Null until they are first asked for.
    braxen::WelcomeWindowController* welcomeWindow() const { return m_welcomeWindow.get(); }
    PreferenceWindowController* preferenceWindow() const { return m_preferenceWindow.get(); }
    MainWindowController* mainWindowController() const { return m_mainWindowController; }
    MainMenuController* mainMenuController() const { return m_mainMenu; }

    /// Makes the main window and shows it. Its page reads a request the file manager parked
    /// while it is shown, which is why this comes before the launch steps.
    void showMainWindowAtStart();

    struct LaunchOptions {
        /// False when we were started to open something (files, the file manager's request).
        bool isDefaultLaunch = true;
        /// What the start was asked to open.
        QList<QUrl> urls;
    };
    /// Whether one of the URLs is the application's own address, by which the file manager's
    /// plug-in announces a request it parked for us.
    static bool announcesParkedRequest(const QList<QUrl>& urls);
    /// The launch steps, in order; once per process.
    void applicationDidFinishLaunching(const LaunchOptions& options);
    /// Clears a request that was never performed and tells the helper we are gone.
    void applicationWillTerminate();
    /// Files or addresses the desktop asked us to open. The application's own address makes the
    /// main page look for a parked request.
    void openURLs(const QList<QUrl>& urls);
    /// Another start without files, or a click on our entry: the main window comes forward.
    void applicationShouldHandleReopen();

    /// Takes a second start's requests and hands them on.
    void attach(platform::SingleInstance* instance);

    void openMainWindow();
    void showWelcomeWindow();
    /// Shows the preferences on that tab, or on the one shown last when -1.
    void showPreferences(int tabIndex);
    void showMoreTools();

    /// The user-defaults key of the installation's random id, which usage reports carry.
    static inline const QString usageIdKey = QStringLiteral("UUID");

    /// How long files opened by the desktop wait before the window comes forward.
    static constexpr int openedFilesDelayMs = 250;
    // How long quitting waits for stopped jobs to clean up; a stop is seen within milliseconds.
    static constexpr std::chrono::milliseconds jobsStopPatience{10000};

private:
    void localizeMainMenu();
    void configureLoginItem();
    void applyLoginItem(bool enabled);
    void startUsageReporting();
    void clearWebCache();
    void loadBookmarksThenStartMonitor();
    void startDownloadMonitorIfNeeded();
    void showAbout();
    void lookForParkedRequest();

    // A window that shows the panel as its sheet becomes its parent; whoever goes first, the
    // pointer knows.
    QPointer<QFileDialog> m_openPanel;
    std::unique_ptr<braxen::StatusItemController> m_statusItemController;
    std::unique_ptr<braxen::WelcomeWindowController> m_welcomeWindow;
    std::unique_ptr<PreferenceWindowController> m_preferenceWindow;
    std::unique_ptr<MainWindowController> m_ownedMainWindow;
    QPointer<MainWindowController> m_mainWindowController;
    MainMenuController* m_mainMenu = nullptr;
    bool m_launched = false;
    // The import of earlier books may wait for a keyring prompt, so it has a thread of its own.
    std::thread m_passwordImport;
};

/// The main window, when there is one.
MainWindowController* findMainWindow();
