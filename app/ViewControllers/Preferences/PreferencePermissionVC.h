#pragma once

#include "app/ViewControllers/Preferences/PreferenceBaseVC.h"

#include <QStringList>
#include <QUrl>
#include <memory>

namespace Ui {
class PreferencePermissionVC;
}

/// The Permission tab: the folders the user lets the application read (the home folder and
/// folders on mounted volumes, each recorded in the bookmark store), whether the file manager's
/// plug-in is installed and how to get it, and which items the plug-in's menu shows.
class PreferencePermissionVC : public PreferenceBaseVC {
    Q_OBJECT
public:
    explicit PreferencePermissionVC(QWidget* parent = nullptr);
    ~PreferencePermissionVC() override;

    const QStringList& volumes() const { return m_volumes; }
    QUrl homeFolder() const { return m_homeFolder; }
    /// Where the volume chooser starts: the first mount folder there is.
    QUrl externalVolumeFolder() const { return m_externalVolumeFolder; }

    /// Where the file manager's plug-ins are looked for; the system's folders unless set.
    void setExtensionFolders(const QStringList& folders) { m_extensionFolders = folders; }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void loadSettings();
    void enableHomeFolder();
    void enableExternalVolume();
    void enableExtension();
    void reloadVolumes();
    void updateVolumeButton();

    std::unique_ptr<Ui::PreferencePermissionVC> ui;
    QStringList m_volumes;
    QUrl m_homeFolder;
    QUrl m_externalVolumeFolder;
    QStringList m_extensionFolders;
};
