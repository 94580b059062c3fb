/*
 * Manages which folders the application has been granted, which items the file manager's menu
 * shows, and the notice on whether the file manager extension is installed. Folder grants live in
 * QNBookMarkCacher: the home folder has one button that grants or withdraws, and external volumes
 * have a table whose selection decides which of the two their button does. The menu boxes are
 * driven by the menuSwitches table, which the constructor uses for wiring and loadSettings for
 * reading. m_volumes is this tab's copy of the stored volume paths; it is fetched again after each
 * change, before the table is rebuilt from it.
 */
#include "app/ViewControllers/Preferences/PreferencePermissionVC.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Shared/AppGroupDefaults.h"
#include "app/Common/Support/FileManagerPlugin.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/ViewControllers/Preferences/OpenPanel.h"
#include "app/ViewControllers/Preferences/PreferenceRules.h"
#include "app/ViewControllers/Preferences/ui_PreferencePermissionVC.h"
#include "platform/core/Paths.h"
#include "platform/core/Volumes.h"
#include "platform/widgets/Sheet.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace {

// Ties one check box and its label to the pair of functions that read and write its shared key.
// The widgets are given as pointers to members, so the table can be constant and exist before any
// tab does; each tab applies them to its own ui object. Another menu item needs just one more row
// in menuSwitches.
struct MenuSwitch {
    QCheckBox* Ui::PreferencePermissionVC::*box;
    QLabel* Ui::PreferencePermissionVC::*label;
    bool (*hidden)();
    void (*setHidden)(bool);
};

// A box that is on shows the item in the file manager's menu; the shared key says it is hidden.
const MenuSwitch menuSwitches[] = {
    {&Ui::PreferencePermissionVC::showExtractCheckBtn,
     &Ui::PreferencePermissionVC::permissionSettingsForEnableContexualMenuShowExtractionLabel,
     &AppGroupDefaults::hideActionExtract, &AppGroupDefaults::setHideActionExtract},
    {&Ui::PreferencePermissionVC::showPreviewCheckBtn,
     &Ui::PreferencePermissionVC::permissionSettingsForEnableContexualMenuShowPreviewArchiveLabel,
     &AppGroupDefaults::hideActionPreview, &AppGroupDefaults::setHideActionPreview},
    {&Ui::PreferencePermissionVC::showCompressionCheckBtn,
     &Ui::PreferencePermissionVC::permissionSettingsForEnableContexualMenuShowCompressionLabel,
     &AppGroupDefaults::hideActionCompress, &AppGroupDefaults::setHideActionCompress},
};

// Picks the folder in which the volume panel opens. The user's own folder below each root is tried
// before the bare roots. With home /home/user and roots /media and /mnt, the order is /media/user,
// /mnt/user, /media, /mnt, and the first that is a directory wins.
QString firstVolumeFolder() {
    const QString user = QFileInfo(platform::Paths::home()).fileName();
    QStringList candidates;
    for (const QString& root : platform::Volumes::roots()) {
        // The name is empty when the home path has no last component, for example when it is just
        // a slash. The candidate would then be the root with a slash added, so it is left out.
        if (!user.isEmpty())
            candidates << root + QLatin1Char('/') + user;
    }
    candidates << platform::Volumes::roots();
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    // When no candidate exists, the first root is returned anyway, or an empty string if there are
    // no roots at all.
    return platform::Volumes::roots().value(0);
}

} // namespace

// The folders are worked out once, when the tab is built, and kept for its lifetime. cleanPath
// gives the home path one fixed spelling, so /home/user/ becomes /home/user, which matters because
// enableHomeFolder compares it with the chosen path as text.
PreferencePermissionVC::PreferencePermissionVC(QWidget* parent)
    : PreferenceBaseVC(parent)
    , ui(std::make_unique<Ui::PreferencePermissionVC>())
    , m_homeFolder(QUrl::fromLocalFile(QDir::cleanPath(platform::Paths::home())))
    , m_externalVolumeFolder(QUrl::fromLocalFile(firstVolumeFolder()))
    , m_extensionFolders(braxen::fileManagerExtensionFolders()) {
    ui->setupUi(this);
    ui->volumeTableView->setColumnCount(1);
    ui->volumeTableView->horizontalHeader()->hide();
    ui->volumeTableView->horizontalHeader()->setStretchLastSection(true);
    ui->volumeTableView->verticalHeader()->hide();
    ui->volumeTableView->setMinimumHeight(96);
    ui->volumeTableView->setMaximumHeight(140);
    for (const MenuSwitch& each : menuSwitches) {
        QCheckBox* box = (*ui).*each.box;
        bindLabel((*ui).*each.label, box);
        connect(box, &QCheckBox::clicked, this,
                [box, setHidden = each.setHidden] { setHidden(box->checkState() != Qt::Checked); });
    }
    connect(ui->enableHomeFolderBtn, &QPushButton::clicked, this, &PreferencePermissionVC::enableHomeFolder);
    connect(ui->enableExternalVolumeBtn, &QPushButton::clicked, this,
            &PreferencePermissionVC::enableExternalVolume);
    connect(ui->selectExtensionBtn, &QPushButton::clicked, this, &PreferencePermissionVC::enableExtension);
    // The volume button's text follows the selection, because the same button removes the selected
    // volume or adds a new one.
    connect(ui->volumeTableView, &QTableWidget::itemSelectionChanged, this,
            &PreferencePermissionVC::updateVolumeButton);
}

PreferencePermissionVC::~PreferencePermissionVC() = default;

void PreferencePermissionVC::viewDidLoad() {
    PreferenceBaseVC::viewDidLoad();
    // Must come before loadSettings, which fills the table from m_volumes.
    m_volumes = QNBookMarkCacher::shared().volumeBookMarkPaths();
    loadSettings();
}

void PreferencePermissionVC::viewWillAppear() {
    // Installed or removed while the application ran: look again each time.
    const auto plugin = braxen::installedFileManagerPlugin(m_extensionFolders);
    // The button explains how to get the extension, so it is available only while none is found.
    ui->selectExtensionBtn->setEnabled(!plugin);
    ui->extensionStatusLabel->setText(
        plugin ? localizedString(QStringLiteral("PreferencePermissionVC.Extension.Installed"))
               : localizedString(QStringLiteral("PreferencePermissionVC.Extension.Missing")));
    // Shows the value found for the plugin as a tooltip, and clears an earlier one once the plugin
    // is gone.
    ui->extensionStatusLabel->setToolTip(plugin.value_or(QString()));
}

void PreferencePermissionVC::loadSettings() {
    // Without the shared suite the hidden keys read false: every item shows.
    for (const MenuSwitch& each : menuSwitches)
        ((*ui).*each.box)->setChecked(!each.hidden());

    // The result of startAccessing tells whether the home folder is granted at present. If it is,
    // the button offers to withdraw the grant, otherwise to give it; enableHomeFolder makes the
    // same test when the button is pressed.
    ui->enableHomeFolderBtn->setText(
        QNBookMarkCacher::shared().startAccessing(m_homeFolder)
            ? localizedString(QStringLiteral("PreferencePermissionVC.disableHomeFolderBtn"))
            : localizedString(QStringLiteral("PreferencePermissionVC.enableHomeFolderBtn")));
    reloadVolumes();

    setSectionTitle(ui->permissionSettingsForFolderAccessSectionLabel,
                    localizedString(QStringLiteral(
                        "PreferencePermissionVC.permissionSettingsForFolderAccessSectionLabel")));
    ui->permissionSettingsForFolderAccessDescLabel->setText(
        localizedString(QStringLiteral("PreferencePermissionVC.permissionSettingsForFolderAccessDescLabel")));
    setSectionTitle(ui->permissionSettingsForEnableContexualMenuSectionLabel,
                    localizedString(QStringLiteral(
                        "PreferencePermissionVC.permissionSettingsForEnableContexualMenuSectionLabel")));
    ui->permissionSettingsForEnableContexualMenuShowExtractionLabel->setText(localizedString(QStringLiteral(
        "PreferencePermissionVC.permissionSettingsForEnableContexualMenuShowExtractionLabel")));
    ui->permissionSettingsForEnableContexualMenuShowCompressionLabel->setText(localizedString(QStringLiteral(
        "PreferencePermissionVC.permissionSettingsForEnableContexualMenuShowCompressionLabel")));
    ui->permissionSettingsForEnableContexualMenuShowPreviewArchiveLabel->setText(
        localizedString(QStringLiteral(
            "PreferencePermissionVC.permissionSettingsForEnableContexualMenuShowPreviewArchiveLabel")));
    // No volume is selected while the tab loads, so the button starts with its adding text;
    // updateVolumeButton changes it from then on.
    ui->enableExternalVolumeBtn->setText(
        localizedString(QStringLiteral("PreferencePermissionVC.enableExternalVolumeBtn")));
    ui->selectExtensionBtn->setText(
        localizedString(QStringLiteral("PreferencePermissionVC.selectExtensionBtn")));
}

// Draws the table from m_volumes alone, with row n showing entry n. enableExternalVolume depends
// on this when it turns a selected row into a path, so the two must not be ordered differently.
void PreferencePermissionVC::reloadVolumes() {
    ui->volumeTableView->clearContents();
    ui->volumeTableView->setRowCount(int(m_volumes.size()));
    for (int row = 0; row < m_volumes.size(); ++row)
        ui->volumeTableView->setItem(row, 0, new QTableWidgetItem(m_volumes[row]));
}

void PreferencePermissionVC::updateVolumeButton() {
    const bool selected = !ui->volumeTableView->selectionModel()->selectedRows().isEmpty();
    ui->enableExternalVolumeBtn->setText(
        selected ? localizedString(QStringLiteral("PreferencePermissionVC.disableExternalVolumeBtn"))
                 : localizedString(QStringLiteral("PreferencePermissionVC.enableExternalVolumeBtn")));
}

// Works as a switch. The grant is tested afresh on each press instead of being read from the
// button's text, so a grant that changed elsewhere is handled by its real state. Withdrawing
// happens at once, while granting goes through a folder panel.
void PreferencePermissionVC::enableHomeFolder() {
    const QString home = m_homeFolder.toLocalFile();
    if (QNBookMarkCacher::shared().startAccessing(m_homeFolder)) {
        QNBookMarkCacher::shared().removeBookMark(home);
        ui->enableHomeFolderBtn->setText(
            localizedString(QStringLiteral("PreferencePermissionVC.enableHomeFolderBtn")));
        return;
    }
    preferences::OpenPanel panel;
    panel.startFolder = home;
    panel.canCreateFolders = false;
    panel.prompt = localizedString(QStringLiteral("PreferencePermissionVC.OpenPannel.Prompt"));
    panel.title = localizedString(QStringLiteral("PreferencePermissionVC.OpenPanel.HomeTitle"));
    panel.present(this, this, [this, home](std::optional<QString> folder) {
        // Only the home folder itself is a grant of the home folder.
        if (!folder || *folder != home)
            return;
        QNBookMarkCacher::shared().store({QUrl::fromLocalFile(*folder)});
        ui->enableHomeFolderBtn->setText(
            localizedString(QStringLiteral("PreferencePermissionVC.disableHomeFolderBtn")));
    });
}

// With a row selected, the button withdraws that volume's grant and returns. Without a selection,
// it opens a panel to choose a new one.
void PreferencePermissionVC::enableExternalVolume() {
    const auto selected = ui->volumeTableView->selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        const int row = selected.constFirst().row();
        // Guards the list access in case the table and m_volumes disagree.
        if (row < 0 || row >= m_volumes.size())
            return;
        QNBookMarkCacher::shared().removeBookMark(m_volumes[row]);
        // The list is read back from the cacher instead of being edited here, so the table shows
        // what is really stored.
        m_volumes = QNBookMarkCacher::shared().volumeBookMarkPaths();
        reloadVolumes();
        // The rebuilt table no longer contains the removed entry, so the button's text is worked
        // out again from what is selected now.
        updateVolumeButton();
        return;
    }
    preferences::OpenPanel panel;
    panel.startFolder = m_externalVolumeFolder.toLocalFile();
    panel.canCreateFolders = false;
    panel.prompt = localizedString(QStringLiteral("PreferencePermissionVC.OpenPannel.Prompt"));
    panel.title = localizedString(QStringLiteral("PreferencePermissionVC.OpenPanel.VolumeTitle"));
    panel.present(this, this, [this](std::optional<QString> folder) {
        // A cancelled panel and a folder that is not on a volume both end here without storing
        // anything. The panel lets the user walk anywhere, so its starting folder alone does not
        // ensure a volume path.
        if (!folder || !platform::Volumes::isVolumePath(*folder))
            return;
        QNBookMarkCacher::shared().store({QUrl::fromLocalFile(*folder)});
        // Runs after store, so the new path is already in the list that is read back.
        m_volumes = QNBookMarkCacher::shared().volumeBookMarkPaths();
        reloadVolumes();
    });
}

// Shows instructions and installs nothing itself. The extension is looked up again first, because
// it may have been installed since viewWillAppear last enabled the button.
void PreferencePermissionVC::enableExtension() {
    if (braxen::installedFileManagerPlugin(m_extensionFolders))
        return;
    platform::Sheet::Alert alert;
    alert.style = platform::Sheet::Alert::Style::Information;
    alert.message = localizedString(QStringLiteral("PreferencePermissionVC.Extension.HowTo.Title"));
    alert.informativeText = localizedString(QStringLiteral("PreferencePermissionVC.Extension.HowTo"));
    alert.buttons = {localizedString(QStringLiteral("Error.OK"))};
    // The single button, index 0, doubles as the cancel button. The answer makes no difference, so
    // the callback is empty.
    alert.cancelButton = 0;
    platform::Sheet::alert(window(), alert, this, [](int) {});
}
