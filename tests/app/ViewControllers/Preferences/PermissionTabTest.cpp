/*
 * Checks the permission tab against the state behind it: menu switches in AppGroupDefaults, folder
 * grants in QNBookMarkCacher, and the presence of the file manager plugin on disk. Grants go
 * through a folder panel that the fixture answers, while revoking takes a click alone. The button
 * texts change with the state, so the tests read them along with the stored values.
 */
#include "PreferencesFixture.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Shared/AppGroupDefaults.h"
#include "app/Common/Support/FileManagerPlugin.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/ViewControllers/Preferences/PreferenceRules.h"
#include "platform/core/AppGroupSuite.h"
#include "platform/core/Paths.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using PermissionTab = PreferencesFixture;

// The boxes say "show" while the stored keys say "hide", so the values are inverted: all three
// boxes start checked, and unchecking the preview box turns hideActionPreview to true while the
// other two stay false.
TEST_F(PermissionTab, MenuSwitchesWriteOnlyTheirOwnKey) {
    open(PreferenceTabViewController::permission);
    for (const char* box : {"showExtractCheckBtn", "showPreviewCheckBtn", "showCompressionCheckBtn"})
        EXPECT_TRUE(child<QCheckBox>(box)->isChecked()) << box;
    child<QCheckBox>("showPreviewCheckBtn")->click();
    EXPECT_TRUE(AppGroupDefaults::hideActionPreview());
    EXPECT_FALSE(AppGroupDefaults::hideActionExtract());
    EXPECT_FALSE(AppGroupDefaults::hideActionCompress());
}

TEST_F(PermissionTab, HomeFolderIsGrantedOnlyByChoosingItAndRevokedWithoutAPanel) {
    // Cleaned because it is compared as text with the stored bookmark paths.
    const QString home = QDir::cleanPath(platform::Paths::home());
    const QString inside = folder(QStringLiteral("Inside"));
    open(PreferenceTabViewController::permission);
    auto* button = child<QPushButton>("enableHomeFolderBtn");
    EXPECT_EQ(button->text(), localizedString(QStringLiteral("PreferencePermissionVC.enableHomeFolderBtn")));

    button->click();
    answerOpenPanel(inside);
    // A folder other than the home is refused: nothing is stored and the button still offers to
    // enable.
    EXPECT_TRUE(QNBookMarkCacher::shared().currentBookMarks().isEmpty());
    EXPECT_EQ(button->text(), localizedString(QStringLiteral("PreferencePermissionVC.enableHomeFolderBtn")));

    button->click();
    answerOpenPanel(home);
    EXPECT_TRUE(QNBookMarkCacher::shared().currentBookMarks().contains(home));
    EXPECT_EQ(button->text(), localizedString(QStringLiteral("PreferencePermissionVC.disableHomeFolderBtn")));

    // The home is granted now, so the same button revokes it at once, without asking for a folder.
    button->click();
    EXPECT_FALSE(QNBookMarkCacher::shared().currentBookMarks().contains(home));
    EXPECT_EQ(button->text(), localizedString(QStringLiteral("PreferencePermissionVC.enableHomeFolderBtn")));
    // Panels waiting for deferred deletion are still children of the window. Deleting them now
    // means that a panel found below could only come from the last click.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChild<QFileDialog*>(QStringLiteral("openPanel")), nullptr);
}

TEST_F(PermissionTab, VolumesAreMountFoldersOnlyAndTheButtonRemovesTheSelectedOne) {
    // The test needs a real mount folder that the panel can show, so it stops early on a system
    // without one.
    ASSERT_TRUE(QFileInfo(QStringLiteral("/mnt")).isDir());
    open(PreferenceTabViewController::permission);
    auto* button = child<QPushButton>("enableExternalVolumeBtn");
    auto* table = child<QTableWidget>("volumeTableView");
    button->click();
    answerOpenPanel(folder(QStringLiteral("NotAVolume")));
    // An ordinary folder is not accepted as a volume, so no row appears.
    EXPECT_EQ(table->rowCount(), 0);

    button->click();
    answerOpenPanel(QStringLiteral("/mnt"));
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("/mnt"));

    // The selection decides what the button does: with a row selected it removes that volume,
    // otherwise it opens the panel to add one.
    table->selectRow(0);
    EXPECT_EQ(button->text(),
              localizedString(QStringLiteral("PreferencePermissionVC.disableExternalVolumeBtn")));
    button->click();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(QNBookMarkCacher::shared().volumeBookMarkPaths().isEmpty());
    EXPECT_EQ(button->text(),
              localizedString(QStringLiteral("PreferencePermissionVC.enableExternalVolumeBtn")));
}

TEST_F(PermissionTab, ExtensionButtonTellsWhetherThePluginIsInstalled) {
    const QString extensions = folder(QStringLiteral("extensions-4"));
    // Built by hand and not with open(), because the extension folders must be set before the tab
    // is selected and looks into them.
    window = std::make_unique<PreferenceWindowController>();
    window->tabViewController()->permissionItem()->setExtensionFolders({extensions});
    window->tabViewController()->setCurrentIndex(PreferenceTabViewController::permission);
    window->showWindow();
    auto* button = child<QPushButton>("selectExtensionBtn");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(child<QLabel>("extensionStatusLabel")->text(),
              localizedString(QStringLiteral("PreferencePermissionVC.Extension.Missing")));
    // While the plugin is missing the button explains how to install it, in a sheet that has to be
    // dismissed before the test goes on.
    button->click();
    QMessageBox* howTo = sheet();
    ASSERT_NE(howTo, nullptr);
    EXPECT_EQ(howTo->informativeText(),
              localizedString(QStringLiteral("PreferencePermissionVC.Extension.HowTo")));
    howTo->buttons().at(0)->click();

    // An empty file with the plugin's name is enough; the status depends on the file being there,
    // not on its content.
    QFile plugin(extensions + QLatin1Char('/') + braxen::fileManagerPluginFileName);
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
    plugin.close();
    // Going to another tab and back makes the tab look at the folders again.
    window->tabViewController()->setCurrentIndex(PreferenceTabViewController::general);
    window->tabViewController()->setCurrentIndex(PreferenceTabViewController::permission);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(child<QLabel>("extensionStatusLabel")->text(),
              localizedString(QStringLiteral("PreferencePermissionVC.Extension.Installed")));
}
