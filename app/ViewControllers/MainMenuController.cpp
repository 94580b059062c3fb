/*
 * Fills the main window's menu bar and wires its commands. The constructor makes the items without
 * text, so localizeMainMenu() has to run before they can be read. Minimising, zooming, raising,
 * hiding and quitting are carried out from here, while the about and preference items only emit
 * signals for others to answer. The controller is a child of the window and the actions belong to
 * their menus, so the public pointers own nothing.
 */
#include "app/ViewControllers/MainMenuController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "platform/widgets/ApplicationHide.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

MainMenuController::MainMenuController(QMainWindow* window)
    : QObject(window)
    , m_window(window) {
    QMenuBar* bar = window->menuBar();
    bar->setObjectName(QStringLiteral("mainMenu"));
    m_applicationMenu = bar->addMenu(QStringLiteral("Braxen"));
    m_applicationMenu->setObjectName(QStringLiteral("applicationMenu"));
    // Makes an action with no text; its object name stays the same whatever the language. The
    // default empty key sequence means no shortcut.
    auto item = [this](QMenu* menu, const char* name, const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        return action;
    };
    about = item(m_applicationMenu, "about");
    m_applicationMenu->addSeparator();
    // The keys of the preferences and of quitting are named outright: some platforms have no
    // standard key for them.
    preference = item(m_applicationMenu, "preference", QKeySequence(Qt::CTRL | Qt::Key_Comma));
    m_applicationMenu->addSeparator();
    hideApp = item(m_applicationMenu, "hideApp");
    hideOthers = item(m_applicationMenu, "hideOthers");
    showAll = item(m_applicationMenu, "showAll");
    hideOthers->setVisible(false);
    showAll->setVisible(false);
    m_applicationMenu->addSeparator();
    quitApp = item(m_applicationMenu, "quitApp", QKeySequence(Qt::CTRL | Qt::Key_Q));

    m_windowMenu = bar->addMenu(QString());
    m_windowMenu->setObjectName(QStringLiteral("windowMenu"));
    minimize = item(m_windowMenu, "minimize", QKeySequence(Qt::CTRL | Qt::Key_M));
    zoom = item(m_windowMenu, "zoom");
    m_windowMenu->addSeparator();
    bringAllToFront = item(m_windowMenu, "bringAllToFront");

    connect(about, &QAction::triggered, this, &MainMenuController::aboutRequested);
    connect(preference, &QAction::triggered, this, &MainMenuController::openPreferenceWindow);
    connect(hideApp, &QAction::triggered, this, [] { platform::ApplicationHide::shared().hide(); });
    // Queued, so quitting starts from the event loop after the menu's own trigger handling has
    // returned.
    connect(quitApp, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // Minimises the window in use, whichever of ours it is; a sheet goes with its window.
    connect(minimize, &QAction::triggered, window, [window] {
        // activeWindow() is null when no window of ours has the focus; the main window is taken
        // then.
        QWidget* active = QApplication::activeWindow() ? QApplication::activeWindow() : window;
        // Climbs until a window has no parent, so a dialog on a dialog on the main window ends at
        // the main window.
        while (active->parentWidget())
            active = active->parentWidget()->window();
        active->showMinimized();
    });
    // The menu bar is the main window's, but the preferences, quitting and minimising are asked
    // for from any window of ours.
    preference->setShortcutContext(Qt::ApplicationShortcut);
    quitApp->setShortcutContext(Qt::ApplicationShortcut);
    minimize->setShortcutContext(Qt::ApplicationShortcut);
    connect(zoom, &QAction::triggered, window, [window] {
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
    });
    connect(bringAllToFront, &QAction::triggered, window, [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Raising shows nothing by itself: hidden and minimised windows are left as they are.
            if (top->isVisible() && !top->isMinimized())
                top->raise();
        }
    });
}

// Only sets texts, so it may run more than once; the application menu keeps the title given in the
// constructor.
void MainMenuController::localizeMainMenu() {
    about->setText(localizedString(QStringLiteral("MainMenu.about")));
    preference->setText(localizedString(QStringLiteral("MainMenu.preference")));
    hideApp->setText(localizedString(QStringLiteral("MainMenu.hideApp")));
    hideOthers->setText(localizedString(QStringLiteral("MainMenu.hideOthers")));
    showAll->setText(localizedString(QStringLiteral("MainMenu.showAll")));
    quitApp->setText(localizedString(QStringLiteral("MainMenu.quitApp")));
    minimize->setText(localizedString(QStringLiteral("MainMenu.minimize")));
    zoom->setText(localizedString(QStringLiteral("MainMenu.zoom")));
    bringAllToFront->setText(localizedString(QStringLiteral("MainMenu.bringAllToFront")));
    m_windowMenu->setTitle(localizedString(QStringLiteral("MainMenu.window")));
}
