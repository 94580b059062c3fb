#pragma once

#include <QMainWindow>
#include <memory>

class QFileDialog;
class QNViewController;
class MouseHoverSensitiveButton;
namespace Ui {
class MainWindowController;
}

/// The main window: its title, the seven drawn toolbar buttons with their titles and sizes, and
/// the toolbar's actions. Its content is the main page.
class MainWindowController : public QMainWindow {
    Q_OBJECT
public:
    /// `openPanel` is the application's one open panel.
    explicit MainWindowController(QFileDialog* openPanel, QWidget* parent = nullptr);
    ~MainWindowController() override;

    QNViewController* qnViewController() const { return m_qnViewController; }
    QFileDialog* openPanel() const { return m_openPanel; }

    /// Titles and sizes of the toolbar buttons, in the interface language of this run.
    void layoutToolbar();

    void actionAdd();
    void deleteAction();
    void showTipsAction();
    void feedbackAction(QObject* sender);
    void actionPassword();
    void actionOpenPreference();
    /// Opens the support page for the user's region; a hovered button is calmed afterwards.
    void openSupportPage(QObject* sender);

Q_SIGNALS:
    /// The tutorial, the preferences (on a tab, or where they were when -1) and the more-tools
    /// page are windows of their own; the application delegate shows them.
    void tutorialRequested();
    void preferencesRequested(int tabIndex);
    void moreToolsRequested();

private:
    std::unique_ptr<Ui::MainWindowController> m_ui;
    QFileDialog* m_openPanel;
    QNViewController* m_qnViewController;
};
