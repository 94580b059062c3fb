/*
 * Binds the extraction defaults to the user defaults, mostly through one table that ties a check
 * box, its label, a key and a default together. The constructor walks the table to connect each
 * box to its key, and loadSettings walks it again to show the stored values on the first showing.
 * The destination folder is left to a FolderPopup, which reads and writes its own key.
 */
#include "app/ViewControllers/Preferences/PreferenceExtractVC.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/ViewControllers/Preferences/FolderPopup.h"
#include "app/ViewControllers/Preferences/ui_PreferenceExtractVC.h"

namespace {

// One row of the table. A new row is connected and loaded by the two loops without further code,
// but its label's text still has to be set in loadSettings.
struct Switch {
    // Pointers to members rather than to widgets, so the table can be a compile-time constant,
    // built before any form exists. Each tab applies them to its own form.
    QCheckBox* Ui::PreferenceExtractVC::*box;
    QLabel* Ui::PreferenceExtractVC::*label;
    const char* key;
    // Shown while nothing is stored under the key. Deleting the archive is the one switch that
    // starts off.
    bool defaultValue;
};

// The check boxes, each over one Boolean setting.
constexpr Switch switches[] = {
    {&Ui::PreferenceExtractVC::openFolderCheckBtn,
     &Ui::PreferenceExtractVC::onExtractionFinishSettingsOpenDesLabel, "OpenTargetExtractFolder", true},
    {&Ui::PreferenceExtractVC::deleteFileCheckBtn,
     &Ui::PreferenceExtractVC::onExtractionFinishSettingsUnlinkOriginalLabel, "DeleteArchiveFile", false},
    {&Ui::PreferenceExtractVC::ignoreTempCheckBtn,
     &Ui::PreferenceExtractVC::extractionIgnoreSettingsMacResForksLabel, "IgnoreTempFile", true},
    {&Ui::PreferenceExtractVC::ignoreHiddenCheckBtn,
     &Ui::PreferenceExtractVC::extractionIgnoreSettingsHiddenLabel, "IgnoreAllHiddenFile", true},
    {&Ui::PreferenceExtractVC::suspiciousFileCheckBtn,
     &Ui::PreferenceExtractVC::extractionSecuritySettingsEnableSecureExtractLabel, "CheckSuspiciousFile",
     true},
    {&Ui::PreferenceExtractVC::autoMinimizeCheckBtn, &Ui::PreferenceExtractVC::autoCloseWindowLabel,
     "autoExitOnTaskCompletion", true},
};

} // namespace

PreferenceExtractVC::PreferenceExtractVC(QWidget* parent)
    : PreferenceBaseVC(parent)
    , ui(std::make_unique<Ui::PreferenceExtractVC>()) {
    ui->setupUi(this);
    m_folderPopup = new FolderPopup(ui->extractFolderPopupBtn, ui->extractFolderRevealBtn,
                                    QStringLiteral("FilesExtractFolder"), this);
    ui->extractFolderRevealBtn->setIcon(image(QStringLiteral("pref_reveal")));
    connect(ui->extractFolderRevealBtn, &QToolButton::clicked, m_folderPopup, &FolderPopup::reveal);
    for (const Switch& each : switches) {
        // The member access each.box binds before .*, so this picks the row's box from the form.
        // The form is dereferenced first because unique_ptr has no ->* operator.
        QCheckBox* box = (*ui).*each.box;
        bindLabel((*ui).*each.label, box);
        const QString key = QLatin1String(each.key);
        // Box and key are captured by value, since both variables end with the loop pass while the
        // handler lives on. Only clicked is connected, so the setChecked calls in loadSettings
        // write nothing back.
        connect(box, &QCheckBox::clicked, this,
                [box, key] { QNDefaults::set(box->checkState() == Qt::Checked, key); });
    }
}

PreferenceExtractVC::~PreferenceExtractVC() = default;

void PreferenceExtractVC::viewDidLoad() {
    PreferenceBaseVC::viewDidLoad();
    loadSettings();
}

void PreferenceExtractVC::viewWillAppear() {
    // Repeated on every showing, unlike the check boxes, because a folder can vanish from the disk
    // while the tab is hidden.
    m_folderPopup->update();
}

void PreferenceExtractVC::loadSettings() {
    // The outer parentheses in the loop body are needed: -> binds tighter than .* and would
    // otherwise be applied to the pointer to member.
    for (const Switch& each : switches)
        ((*ui).*each.box)->setChecked(QNDefaults::boolean(QLatin1String(each.key), each.defaultValue));

    setSectionTitle(
        ui->extractionLocationSettingsSectionLabel,
        localizedString(QStringLiteral("PreferenceExtractVC.extractionLocationSettingsSectionLabel")));
    setSectionTitle(
        ui->onExtractionFinishSettingsSectionLabel,
        localizedString(QStringLiteral("PreferenceExtractVC.onExtractionFinishSettingsSectionLabel")));
    ui->onExtractionFinishSettingsOpenDesLabel->setText(
        localizedString(QStringLiteral("PreferenceExtractVC.onExtractionFinishSettingsOpenDesLabel")));
    ui->onExtractionFinishSettingsUnlinkOriginalLabel->setText(
        localizedString(QStringLiteral("PreferenceExtractVC.onExtractionFinishSettingsUnlinkOriginalLabel")));
    setSectionTitle(
        ui->extractionIgnoreSettingsSectionLabel,
        localizedString(QStringLiteral("PreferenceExtractVC.extractionIgnoreSettingsSectionLabel")));
    ui->extractionIgnoreSettingsMacResForksLabel->setText(
        localizedString(QStringLiteral("PreferenceExtractVC.extractionIgnoreSettingsMacResForksLabel")));
    ui->extractionIgnoreSettingsHiddenLabel->setText(
        localizedString(QStringLiteral("PreferenceExtractVC.extractionIgnoreSettingsHiddenLabel")));
    setSectionTitle(
        ui->extractionSecuritySettingsSectionLabel,
        localizedString(QStringLiteral("PreferenceExtractVC.extractionSecuritySettingsSectionLabel")));
    ui->extractionSecuritySettingsEnableSecureExtractLabel->setText(localizedString(
        QStringLiteral("PreferenceExtractVC.extractionSecuritySettingsEnableSecureExtractLabel")));
    ui->autoCloseWindowLabel->setText(
        localizedString(QStringLiteral("PreferenceExtractVC.AutoMinimizeMainWindowOnAllTasksCompleted")));
    // Has to happen before the popup's first update, which may need the broken-location text; the
    // base class loads the tab before it calls viewWillAppear, so the order holds.
    m_folderPopup->setTexts(
        {localizedString(QStringLiteral("PreferenceExtractVC.NSPopUpButton.menu.None")),
         localizedString(QStringLiteral("PreferenceExtractVC.NSPopUpButton.menu.SelectNewLocaltion")),
         localizedString(QStringLiteral("PreferenceExtractVC.NSPopUpButton.menu.BrokenLocation")),
         localizedString(QStringLiteral("PreferenceExtractVC.OpenPanel.Title"))});
    ui->extractFolderRevealBtn->setToolTip(localizedString(QStringLiteral("PreferenceBaseVC.Reveal")));
}
