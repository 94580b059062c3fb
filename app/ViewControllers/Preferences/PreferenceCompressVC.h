#pragma once

#include "app/ViewControllers/Preferences/PreferenceBaseVC.h"

#include <memory>

namespace Ui {
class PreferenceCompressVC;
}
class FolderPopup;

/// The Compress tab: the defaults of every new archive (volumes and their size, the level, the
/// folder it goes to, whether it is shown afterwards). Every control writes its setting at once.
class PreferenceCompressVC : public PreferenceBaseVC {
    Q_OBJECT
public:
    explicit PreferenceCompressVC(QWidget* parent = nullptr);
    ~PreferenceCompressVC() override;

    /// Volume sizes in megabytes.
    static constexpr qint64 minimumVolumeSize = 1;
    static constexpr qint64 maximumVolumeSize = 10240;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void loadSettings();
    void splitVolumeCheckAction();
    void volumeSizeInputAction();
    void volumeSizeStepperAction();
    void sliderValueChanged(int value);

    std::unique_ptr<Ui::PreferenceCompressVC> ui;
    FolderPopup* m_folderPopup;
};
