#pragma once

#include "app/ViewControllers/Preferences/PreferenceBaseVC.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace Ui {
class PreferenceGeneralVC;
}
class FolderPopup;

/// The General tab: start at login, the task-bar entry, result notifications, what adding
/// files does, the monitored download folder and its switch, how many tasks run at once and
/// the interface language. Each control writes its setting at once and applies it where it
/// has an immediate effect.
class PreferenceGeneralVC : public PreferenceBaseVC {
    Q_OBJECT
public:
    explicit PreferenceGeneralVC(QWidget* parent = nullptr);
    ~PreferenceGeneralVC() override;

    static constexpr qint64 minimumTasks = 1;
    static constexpr qint64 maximumTasks = 10;

    const QStringList& availableLanguages() const { return m_availableLanguages; }

    /// The application's routine that starts the download monitor when it is switched on and
    /// has a folder, and listens for its finds; run once a folder has been chosen.
    std::function<void()> startDownloadMonitorIfNeeded;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void loadSettings();
    void fillLanguagePopup();
    void updateDownloadFolderPopup();

    void launchAppAction();
    void hideAppAction();
    void sendNotificationAction();
    void changeAddFileBehaviorAction();
    void monitorDownloadAction();
    void changeRunningTasksAction();
    void changeRunningTasksInputAction();
    void changeLanguage();
    void folderChosen();

    std::unique_ptr<Ui::PreferenceGeneralVC> ui;
    FolderPopup* m_folderPopup;
    QStringList m_availableLanguages;
};
