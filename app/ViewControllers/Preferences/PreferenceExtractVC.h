#pragma once

#include "app/ViewControllers/Preferences/PreferenceBaseVC.h"

#include <memory>

namespace Ui {
class PreferenceExtractVC;
}
class FolderPopup;

/// The Extract tab: where extractions go, and what happens to the result and the archive
/// afterwards. Every control writes its setting at once; the extraction side reads the
/// settings when it needs them.
class PreferenceExtractVC : public PreferenceBaseVC {
    Q_OBJECT
public:
    explicit PreferenceExtractVC(QWidget* parent = nullptr);
    ~PreferenceExtractVC() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void loadSettings();

    std::unique_ptr<Ui::PreferenceExtractVC> ui;
    FolderPopup* m_folderPopup;
};
