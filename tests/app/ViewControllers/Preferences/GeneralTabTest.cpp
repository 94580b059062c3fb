/*
 * Works the controls of the general tab and compares the widgets with QNDefaults and, where a
 * switch reaches further, with the autostart entry, the download monitor or the task bar state.
 * Keys set before the window opens test how stored values are shown; keys read after a click or a
 * pick test what the tab writes. The expectations about the task bar entry hold for a desktop
 * without a tray. The download monitor and the notification centre are shared objects, so a test
 * that starts the monitor also has to stop it.
 */
#include "PreferencesFixture.h"
#include "app/Common/Monitoring/QNMonitorDownloads.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/ViewControllers/Preferences/PreferenceRules.h"
#include "app/ViewControllers/Preferences/Stepper.h"
#include "platform/core/LoginItem.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/widgets/DockIcon.h"
#include "platform/widgets/StatusItem.h"

#include <QCheckBox>
#include <QTimer>
#include <thread>

using GeneralTab = PreferencesFixture;

TEST_F(GeneralTab, FirstRunShowsTheDefaults) {
    open(PreferenceTabViewController::general);
    for (const char* box :
         {"launchAppCheckBtn", "hideAppIconCheckBtn", "notificationCheckBtn", "monitorDownloadBtn"})
        EXPECT_FALSE(child<QCheckBox>(box)->isChecked()) << box;
    EXPECT_EQ(child<QLineEdit>("maximumTaskInput")->text(), QStringLiteral("3"));
    EXPECT_EQ(child<QComboBox>("addFileBehaviorPopupBtn")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>("downloadMonitorPopupBtn")->currentIndex(), 0);
    EXPECT_FALSE(child<QWidget>("downloadFolderRevealBtn")->isVisible());
    auto* language = child<QComboBox>("languagePopupBtn");
    // The pop-up lists the languages in the order of interfaceLanguages(), so an index in one is
    // valid in the other.
    EXPECT_EQ(language->count(), QNDefaults::interfaceLanguages().size());
    EXPECT_EQ(QNDefaults::interfaceLanguages().value(language->currentIndex()), QNDefaults::language());
    // No tray on this desktop: the task bar stays the way back, so the switch is off and locked.
    EXPECT_FALSE(child<QCheckBox>("hideAppIconCheckBtn")->isEnabled());
}

TEST_F(GeneralTab, TaskCountFieldFallsBackToTheStepperOnEveryBadKeystroke) {
    const struct {
        const char* typed;
        qint64 stored;
    } cases[] = {{"7", 7}, {"0", 3}, {"11", 1}, {"-", 3}, {"a", 3}, {"", 3}};
    for (const auto& each : cases) {
        window.reset(); // a closing field ends its edit, which stores its text
        // Set only after the old window is gone, since its closing field could still write the
        // previous round's number.
        QNDefaults::set(3, QStringLiteral("MaximumTasks"));
        open(PreferenceTabViewController::general);
        auto* field = child<QLineEdit>("maximumTaskInput");
        type(field, QString::fromUtf8(each.typed));
        EXPECT_EQ(QNDefaults::integer(QStringLiteral("MaximumTasks"), -1), each.stored) << each.typed;
        EXPECT_EQ(field->text(), QString::number(each.stored)) << each.typed;
        // Field, stepper and key must agree after each input, because the stepper supplies the
        // value a refused keystroke returns to.
        EXPECT_EQ(child<Stepper>("maximumTaskStepper")->value(), each.stored) << each.typed;
    }
}

TEST_F(GeneralTab, StoredTaskCountsOutOfRangeOrOfAnotherTypeShowUsableValuesAndStayUntouched) {
    // 50 is above the limit, so the field shows 10 while the key keeps 50. A step up cannot pass
    // 10, but as a user action it does store the 10 being shown.
    QNDefaults::set(50, QStringLiteral("MaximumTasks"));
    open(PreferenceTabViewController::general);
    EXPECT_EQ(child<QLineEdit>("maximumTaskInput")->text(), QStringLiteral("10"));
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("MaximumTasks"), -1), 50);
    child<Stepper>("maximumTaskStepper")->stepBy(1);
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("MaximumTasks"), -1), 10);

    // A number stored as text is not converted: the field shows the default 3, not 5.
    QNDefaults::set(QStringLiteral("5"), QStringLiteral("MaximumTasks"));
    open(PreferenceTabViewController::general);
    EXPECT_EQ(child<QLineEdit>("maximumTaskInput")->text(), QStringLiteral("3"));
}

TEST_F(GeneralTab, DownloadFolderNoneRestoreAndGone) {
    const QString downloads = folder(QStringLiteral("Downloads"));
    // Stored before the window opens, so the folder is already entry 1 when the pop-up is first
    // shown.
    QNDefaults::set(downloads, QStringLiteral("DownloadFolder"));
    open(PreferenceTabViewController::general);
    auto* popup = child<QComboBox>("downloadMonitorPopupBtn");
    EXPECT_EQ(popup->currentIndex(), 1);
    EXPECT_EQ(popup->itemText(1), preferences::abbreviatedPath(downloads, platform::Paths::home()));
    // Holds only while the fixture creates its folders below the home directory that
    // platform::Paths reports.
    EXPECT_TRUE(popup->itemText(1).startsWith(QStringLiteral("~/"))) << popup->itemText(1).toStdString();
    EXPECT_FALSE(popup->itemIcon(1).isNull());
    EXPECT_TRUE(child<QWidget>("downloadFolderRevealBtn")->isVisible());

    // Entry 0 empties the key and hides the reveal button, but the folder stays listed so that it
    // can be picked again.
    pick(popup, 0);
    EXPECT_EQ(QNDefaults::object(QStringLiteral("DownloadFolder")), QVariant(QString()));
    EXPECT_FALSE(child<QWidget>("downloadFolderRevealBtn")->isVisible());
    pick(popup, 1);
    EXPECT_EQ(QNDefaults::object(QStringLiteral("DownloadFolder")).toString(), downloads);
    // Taking a folder back means watching it.
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("MonitorDownloadFolder"), false));
    EXPECT_TRUE(child<QCheckBox>("monitorDownloadBtn")->isChecked());

    ASSERT_TRUE(QDir(downloads).removeRecursively());
    // The tab is left and entered again so that it shows the state of the disk after the removal.
    window->tabViewController()->setCurrentIndex(PreferenceTabViewController::extraction);
    window->tabViewController()->setCurrentIndex(PreferenceTabViewController::general);
    EXPECT_EQ(popup->itemText(1),
              localizedString(QStringLiteral("PreferenceGeneralVC.NSPopUpButton.menu.BrokenLocation")));
    // A missing folder loses its icon and reveal button, while the selection and the stored path
    // stay as they were.
    EXPECT_TRUE(popup->itemIcon(1).isNull());
    EXPECT_FALSE(child<QWidget>("downloadFolderRevealBtn")->isVisible());
    EXPECT_EQ(popup->currentIndex(), 1);
    EXPECT_EQ(QNDefaults::object(QStringLiteral("DownloadFolder")).toString(), downloads);
}

TEST_F(GeneralTab, ChoosingAFolderStoresItGrantsItAndStartsMonitoring) {
    const QString watched = folder(QStringLiteral("Watched here"));
    open(PreferenceTabViewController::general);
    // The application's routine, as the delegate passes it in.
    int starts = 0;
    // Has to be set before the first pick. The counter shows whether the tab called the routine,
    // apart from whether the monitor itself came up.
    window->tabViewController()->generalItem()->startDownloadMonitorIfNeeded = [&] {
        ++starts;
        QNMonitorDownloads::shared().startMonitor();
    };
    auto* popup = child<QComboBox>("downloadMonitorPopupBtn");
    pick(popup, popup->count() - 1);
    // Cancelling must leave no trace: no stored folder, entry 0 selected and no start of the
    // monitor.
    answerOpenPanel({});
    EXPECT_FALSE(QNDefaults::object(QStringLiteral("DownloadFolder")).isValid());
    EXPECT_EQ(popup->currentIndex(), 0);
    EXPECT_EQ(starts, 0);

    pick(popup, popup->count() - 1);
    answerOpenPanel(watched);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(QNDefaults::object(QStringLiteral("DownloadFolder")).toString(), watched);
    EXPECT_TRUE(QNBookMarkCacher::shared().currentBookMarks().contains(watched));
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("MonitorDownloadFolder"), false));
    // The monitor may report itself running a little later, so the wait keeps handling events
    // instead of checking once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QNMonitorDownloads::shared().isMonitoring(); }));
    // The monitor is shared by the whole process and would otherwise keep running after this test.
    QNMonitorDownloads::shared().stopMonitor();
}

TEST_F(GeneralTab, StartAtLoginWritesAndRemovesTheAutostartEntry) {
    open(PreferenceTabViewController::general);
    auto* box = child<QCheckBox>("launchAppCheckBtn");
    box->click();
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("EnableAutoLaunch"), false));
    // The helper is built beside the application; without it the entry cannot be written.
    EXPECT_EQ(QFileInfo::exists(platform::LoginItem::entryPath()),
              !platform::LoginItem::helperProgram().isEmpty());
    box->click();
    EXPECT_FALSE(QNDefaults::boolean(QStringLiteral("EnableAutoLaunch"), true));
    EXPECT_FALSE(QFileInfo::exists(platform::LoginItem::entryPath()));
}

TEST_F(GeneralTab, TheTaskBarEntryStaysWithoutATray) {
    // A precondition for what follows: with a tray, hiding the entry could succeed and the
    // expectations below would not apply.
    ASSERT_FALSE(platform::StatusItem::trayAvailable());
    open(PreferenceTabViewController::general);
    // The return value tells whether the request was met: hiding is refused with false, showing
    // succeeds. The window must not become a Qt::Tool either, as such windows usually get no task
    // bar entry.
    EXPECT_FALSE(platform::DockIcon::setHidden(true));
    EXPECT_FALSE(platform::DockIcon::isHidden());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(platform::DockIcon::setHidden(false));
}

TEST_F(GeneralTab, MonitorSwitchFollowsTheStatusMenuFromAnyThread) {
    open(PreferenceTabViewController::general);
    QNDefaults::set(true, QStringLiteral("MonitorDownloadFolder"));
    // The post comes from another thread, but widgets may be used only on the main one, so the
    // update has to be passed across. join() blocks the main thread until the post returns;
    // delivery therefore must not wait for the main thread, or both would hang. The box changes
    // once events are handled below.
    std::thread([] { platform::NotificationCenter::defaultCenter().post(kQNMonitorStatusChanged); }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return child<QCheckBox>("monitorDownloadBtn")->isChecked(); }));
}

TEST_F(GeneralTab, LanguageChangeAsksStoresAndQuitsOrKeepsTheOldOne) {
    open(PreferenceTabViewController::general);
    auto* popup = child<QComboBox>("languagePopupBtn");
    const QString before = QNDefaults::language();
    // Picks an entry that differs from the current one: 1 if the current language is at index 0,
    // otherwise 0. This needs at least two languages.
    const int other = QNDefaults::interfaceLanguages().indexOf(before) == 0 ? 1 : 0;
    const QString chosen = QNDefaults::interfaceLanguages().at(other);

    pick(popup, other);
    QMessageBox* ask = sheet();
    ASSERT_NE(ask, nullptr);
    ask->buttons().at(1)->click(); // Cancel
    QApplication::processEvents();
    EXPECT_EQ(QNDefaults::language(), before);
    // A cancel must also put the pop-up back, since the pick had already moved it.
    EXPECT_EQ(popup->currentIndex(), QNDefaults::interfaceLanguages().indexOf(before));

    pick(popup, other);
    ask = sheet();
    ASSERT_NE(ask, nullptr);
    // The click is queued so that it happens inside exec() below; a quit requested before the loop
    // starts would have no effect. With the sheet as context, the timer is dropped if the sheet is
    // destroyed first.
    QTimer::singleShot(0, ask, [ask] { ask->buttons().at(0)->click(); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); }); // never quit: fail
    // Zero means the confirmed change ended the application normally; the timer above would end
    // the loop with 1.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(QNDefaults::object(QStringLiteral("QNLanguage")).toString(), chosen);
}
