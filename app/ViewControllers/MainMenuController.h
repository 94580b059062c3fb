#pragma once

#include <QObject>

class QAction;
class QMainWindow;
class QMenuBar;

/// The main menu in the main window's menu bar: the application's and the window's commands.
/// Hiding other applications and showing all have no counterpart on this desktop; their items
/// exist for the titles but stay out of sight.
class MainMenuController : public QObject {
    Q_OBJECT
public:
    explicit MainMenuController(QMainWindow* window);

    QAction* about = nullptr;
    QAction* preference = nullptr;
    QAction* hideApp = nullptr;
    QAction* hideOthers = nullptr;
    QAction* showAll = nullptr;
    QAction* quitApp = nullptr;
    QAction* minimize = nullptr;
    QAction* zoom = nullptr;
    QAction* bringAllToFront = nullptr;

    /// Sets the nine titles in the interface language.
    void localizeMainMenu();

Q_SIGNALS:
    void openPreferenceWindow();
    void aboutRequested();

private:
    QMainWindow* m_window;
    class QMenu* m_applicationMenu = nullptr;
    class QMenu* m_windowMenu = nullptr;
};
