/*
 * Drives the extraction and compression tabs of the preference window through their widgets and
 * checks what ends up in QNDefaults. The fixture opens the window on a tab, finds widgets by
 * object name and plays the user's part: picking entries, typing, answering the folder chooser and
 * fetching the message sheet. State runs both ways, so some tests write a key before opening the
 * window to see how it is shown, and others use a widget and read the key back.
 */
#include "PreferencesFixture.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/ViewControllers/Preferences/Stepper.h"
#include "platform/widgets/Sheet.h"

#include <QCheckBox>
#include <QSlider>

using FolderTabs = PreferencesFixture;

TEST_F(FolderTabs, FirstRunShowsTheDefaultsOfBothTabs) {
    open(PreferenceTabViewController::extraction);
    const struct {
        const char* box;
        bool on;
    } extract[] = {{"openFolderCheckBtn", true},     {"deleteFileCheckBtn", false},
                   {"ignoreTempCheckBtn", true},     {"ignoreHiddenCheckBtn", true},
                   {"suspiciousFileCheckBtn", true}, {"autoMinimizeCheckBtn", true}};
    // Searching from the extraction item keeps a box of the same name on another tab from being
    // found instead.
    auto* extractTab = window->tabViewController()->extractionItem();
    for (const auto& each : extract)
        EXPECT_EQ(extractTab->findChild<QCheckBox*>(QLatin1String(each.box))->isChecked(), each.on)
            << each.box;
    EXPECT_EQ(child<QComboBox>("extractFolderPopupBtn")->currentIndex(), 0);
    EXPECT_FALSE(child<QWidget>("extractFolderRevealBtn")->isVisible());

    // The switch has to come before the checks below: isVisible() is false for anything on a
    // hidden page, so the reveal button check would otherwise pass without proving anything.
    window->tabViewController()->setCurrentIndex(PreferenceTabViewController::compression);
    EXPECT_FALSE(child<QCheckBox>("splitVolumeCheckBtn")->isChecked());
    EXPECT_EQ(child<QLineEdit>("volumeSizeInput")->text(), QStringLiteral("512"));
    EXPECT_EQ(child<QSlider>("compressionLvlSlider")->value(), 5);
    EXPECT_EQ(child<QComboBox>("compressFolderPopupBtn")->currentIndex(), 0);
    EXPECT_FALSE(child<QWidget>("compressFolderRevealBtn")->isVisible());
}

TEST_F(FolderTabs, CheckBoxesWriteTheirKeyAtOnce) {
    open(PreferenceTabViewController::extraction);
    child<QCheckBox>("deleteFileCheckBtn")->click();
    // The fallback is the opposite of the expected value, so a click that stored nothing fails
    // here instead of passing on the default.
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("DeleteArchiveFile"), false));
    window->tabViewController()
        ->extractionItem()
        ->findChild<QCheckBox*>(QStringLiteral("ignoreHiddenCheckBtn"))
        ->click();
    // This box starts out checked, so one click must store false.
    EXPECT_FALSE(QNDefaults::boolean(QStringLiteral("IgnoreAllHiddenFile"), true));
}

// Both destination pop-ups are one piece of code over their own key.
TEST_F(FolderTabs, DestinationPopupsChooseRestoreCancelAndShowGoneFolders) {
    const struct {
        int tab;
        const char* popup;
        const char* key;
        const char* broken;
        const char* panelTitle;
    } cases[] = {
        {PreferenceTabViewController::extraction, "extractFolderPopupBtn", "FilesExtractFolder",
         "PreferenceExtractVC.NSPopUpButton.menu.BrokenLocation", "PreferenceExtractVC.OpenPanel.Title"},
        {PreferenceTabViewController::compression, "compressFolderPopupBtn", "FilesCompressFolder",
         "PreferenceCompressVC.NSPopUpButton.menu.BrokenLocation", "PreferenceCompressVC.OpenPanel.Title"}};
    for (const auto& each : cases) {
        // The tab number gives the two rounds separate folders, and the non-ASCII name shows that
        // such a path survives being stored and read back.
        const QString target = folder(QStringLiteral("目标 %1").arg(each.tab));
        const QString key = QLatin1String(each.key);
        open(each.tab);
        auto* popup = child<QComboBox>(each.popup);
        // The chooser is the last entry, so its index is worked out from count() instead of being
        // fixed.
        pick(popup, popup->count() - 1);
        // The chooser says what the folder is for.
        ASSERT_NE(openPanel(), nullptr);
        EXPECT_EQ(openPanel()->windowTitle(), localizedString(QLatin1String(each.panelTitle)));
        // An empty answer is a cancel: the key stays unwritten and the selection goes back from
        // the chooser entry to entry 0.
        answerOpenPanel({});
        EXPECT_FALSE(QNDefaults::object(key).isValid());
        EXPECT_EQ(popup->currentIndex(), 0);

        pick(popup, popup->count() - 1);
        answerOpenPanel(target);
        EXPECT_EQ(QNDefaults::object(key).toString(), target);
        EXPECT_TRUE(QNBookMarkCacher::shared().currentBookMarks().contains(target));
        EXPECT_EQ(popup->currentIndex(), 1);

        // Entry 0 stores an empty string but leaves the folder in the list, which is why picking
        // entry 1 can bring the same path back.
        pick(popup, 0);
        EXPECT_EQ(QNDefaults::object(key), QVariant(QString()));
        pick(popup, 1);
        EXPECT_EQ(QNDefaults::object(key).toString(), target);

        ASSERT_TRUE(QDir(target).removeRecursively());
        // The pop-up is checked after leaving the tab and returning, with the same window and the
        // same widget. The entry then reads as broken, yet it stays selected and the key keeps its
        // path.
        window->tabViewController()->setCurrentIndex(PreferenceTabViewController::general);
        window->tabViewController()->setCurrentIndex(each.tab);
        EXPECT_EQ(popup->itemText(1), localizedString(QLatin1String(each.broken)));
        EXPECT_EQ(popup->currentIndex(), 1);
        EXPECT_EQ(QNDefaults::object(key).toString(), target);
    }
}

TEST_F(FolderTabs, VolumeSizeFieldAndStepperStoreOnlySizesInRange) {
    const struct {
        const char* typed;
        qint64 stored;
    } cases[] = {{"7", 7}, {"0", 512}, {"-", 512}, {"", 512}, {"a", 512}};
    for (const auto& each : cases) {
        window.reset(); // a closing field ends its edit, which stores its text
        // Must follow the reset above: the window of the first round could otherwise store its 7
        // over this 512.
        QNDefaults::set(512, QStringLiteral("EachVolumeSize"));
        open(PreferenceTabViewController::compression);
        type(child<QLineEdit>("volumeSizeInput"), QString::fromUtf8(each.typed));
        EXPECT_EQ(QNDefaults::integer(QStringLiteral("EachVolumeSize"), -1), each.stored) << each.typed;
        EXPECT_EQ(child<QLineEdit>("volumeSizeInput")->text(), QString::number(each.stored));
    }
    auto* field = child<QLineEdit>("volumeSizeInput");
    // setText() does not count as typing, so emitting editingFinished by hand tests the check at
    // the end of an edit on its own. 10241 is one above the limit and leaves 512 in place.
    field->setText(QStringLiteral("10241"));
    Q_EMIT field->editingFinished();
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("EachVolumeSize"), -1), 512);
    // A leading plus is accepted as part of the number, and the field is then rewritten in plain
    // form, from "+10240" to "10240".
    field->setText(QStringLiteral("+10240"));
    Q_EMIT field->editingFinished();
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("EachVolumeSize"), -1), 10240);
    EXPECT_EQ(field->text(), QStringLiteral("10240"));
    auto* stepper = child<Stepper>("volumeSizeStepper");
    // The stepper stops at the same limit as the field, so a step up from 10240 stays there.
    stepper->stepBy(1);
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("EachVolumeSize"), -1), 10240);
}

TEST_F(FolderTabs, SplitWarnsEachTimeItIsSwitchedOnAndTheSliderStoresItsLevel) {
    // 42 lies beyond the slider's range: the slider shows its maximum, but merely opening the tab
    // must not rewrite the key. Only moving the slider stores a new level.
    QNDefaults::set(42, QStringLiteral("CompressionLevel"));
    open(PreferenceTabViewController::compression);
    auto* slider = child<QSlider>("compressionLvlSlider");
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("CompressionLevel"), -1), 42);
    slider->setValue(2);
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("CompressionLevel"), -1), 2);

    auto* split = child<QCheckBox>("splitVolumeCheckBtn");
    split->click();
    // The setting is stored while the warning is still up; it does not wait for an answer.
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("SplitToVolumes"), false));
    QMessageBox* warning = sheet();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), localizedString(QStringLiteral("PreferenceCompressVC.ToggleOnSplitWarning")));
    warning->buttons().at(0)->click();
    // Carries out pending deleteLater() calls, which would otherwise wait for an event loop that
    // this test body does not start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    split->click();
    EXPECT_FALSE(QNDefaults::boolean(QStringLiteral("SplitToVolumes"), true));
    // Switching off must not bring up a sheet, so none may be waiting here.
    EXPECT_EQ(platform::Sheet::pendingCount(window.get()), 0);
}
