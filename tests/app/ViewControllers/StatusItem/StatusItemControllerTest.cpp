/*
 * Drives the status item controller with direct calls, real menu clicks and posted notifications,
 * then checks what it shows, stores and signals. Each test gets a new controller from the fixture,
 * while the settings, the download monitor and the notification center are shared by the whole
 * process, so the settings and the monitor are reset before each test. Archive finds come either
 * from the real monitor watching a folder or from a notification posted on a helper thread.
 * Results are read from the popover's content, the menu's actions and signal spies once the event
 * loop has run.
 */
#include "app/ViewControllers/StatusItem/StatusItemController.h"

#include "app/Common/Monitoring/QNMonitorDownloads.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/ViewControllers/StatusItem/QNAutoExtractViewController.h"
#include "app/ViewControllers/StatusItem/QNMonitorSetupViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/StatusItem.h"
#include "tests/support/TestSession.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
#include <thread>

using braxen::StatusItemController;

namespace {

// The switch and the folder path. Tests write them straight into the defaults to arrange a state
// without going through the menu.
const QString monitorKey = QStringLiteral("MonitorDownloadFolder");
const QString folderKey = QStringLiteral("DownloadFolder");

// Handles what is pending without waiting for time to pass. Repeated rounds also pick up work that
// an earlier round queued; anything that depends on a timer or on the monitor's polling needs
// qWait or qWaitFor instead.
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Posts as the monitor does: from a thread of its own.
void postFromWorker(const QVariantMap& userInfo) {
    // The lambda holds its own copy of the map. join() returns only after post() has, so whatever
    // the post queued for this thread is already waiting when settle() runs.
    std::thread([userInfo] {
        platform::NotificationCenter::defaultCenter().post(kQNMonitorDownloadsNewArchiveFile, nullptr,
                                                           userInfo);
    }).join();
    settle();
}

// An empty list still gives a map with the key in it, which is a different input from a map
// without the key; FindsThatAreNotHeededShowNothing uses both.
QVariantMap finds(const QStringList& paths) {
    return {{QNMonitorDownloads::archivePathsKey, paths}};
}

// Counts the posts of one notification during its own lifetime. The observer's lambda captures
// this, so the destructor has to remove the observer, or a later post would write to a dead
// object.
class Counter {
public:
    explicit Counter(const QString& name) {
        m_id = platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, nullptr, [this](const platform::Notification&) { ++count; });
    }
    ~Counter() { platform::NotificationCenter::defaultCenter().removeObserver(m_id); }
    int count = 0;

private:
    platform::NotificationCenter::ObserverId m_id = 0;
};

// GoogleTest builds a new fixture object for each test, so no popover or menu carries over. The
// controller is a member and is therefore constructed before SetUp() resets the settings.
class StatusItemTest : public ::testing::Test {
protected:
    // Each case normally has a process of its own; this keeps them apart in one process too.
    void SetUp() override {
        QNMonitorDownloads::shared().stopMonitor();
        QNDefaults::set(false, monitorKey);
        QNDefaults::set({}, folderKey);
        QNDefaults::set(false, QStringLiteral("EnableAutoLaunch"));
    }
    // Runs even when an ASSERT ended the test early, and before the members are destroyed, so the
    // monitor is told to stop while the controller still exists.
    void TearDown() override { QNMonitorDownloads::shared().stopMonitor(); }

    // A monitored folder the user granted, with monitoring on.
    void grantFolder() {
        // A usable folder exists on disk, has its URL in the bookmark cacher and its path in the
        // settings. The path alone is not enough:
        // MonitorSwitchStoresItsStateAndStartsOnlyWithAccess stores one that was never granted,
        // and observation does not start.
        folder = TestSession::instance().makeFolder(QStringLiteral("Downloads-watched"));
        QNBookMarkCacher::shared().store({QUrl::fromLocalFile(folder)});
        QNDefaults::set(folder, folderKey);
        QNDefaults::set(true, monitorKey);
    }
    // Gives an empty string when the popover holds something other than the archive offer, so a
    // comparison fails readably instead of crashing. The label's text is expected to be the whole
    // path, not a shortened one.
    QString offeredPath() const {
        auto* offer = qobject_cast<QNAutoExtractViewController*>(controller.popover().content());
        if (!offer)
            return {};
        return offer->findChild<QLabel*>(QStringLiteral("detectedFileNameLabel"))->text();
    }
    // Null both when no menu is open and when the open menu has no action of that name.
    QAction* menuItem(const char* name) const {
        QMenu* menu = controller.statusMenu();
        if (!menu)
            return nullptr;
        return menu->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Clicks the item on the open menu as the user does.
    void choose(const char* name) {
        // ASSERT leaves only this helper, not the test that called it, so the test's later
        // expectations still run after a missing item.
        QAction* item = menuItem(name);
        ASSERT_NE(item, nullptr) << name;
        // The click lands in the middle of the item's rectangle, in the menu's own coordinates. It
        // thus passes through the menu's mouse handling, which also closes the menu; calling
        // trigger() on the action would skip that.
        QMenu* menu = controller.statusMenu();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        settle();
    }
    // Closes the menu without a choice. Settling afterwards lets the controller do what it put off
    // while the menu was open, such as showing the set-up popover after a left click.
    void dismissMenu() {
        ASSERT_NE(controller.statusMenu(), nullptr);
        controller.statusMenu()->close();
        settle();
    }

    StatusItemController controller;
    QString folder;
};

} // namespace

TEST_F(StatusItemTest, RepeatedStartsOfferANewArchiveOnce) {
    grantFolder();
    // One offer sends one usageEvent. If each of the three starts added an observer, a single find
    // would be offered more than once and the count would show it.
    QSignalSpy events(&controller, &StatusItemController::usageEvent);
    for (int i = 0; i < 3; ++i)
        controller.startDownloadMonitorIfNeeded();
    ASSERT_TRUE(controller.isObservingNewArchives());
    // What is there when the monitor first looks is never offered.
    ASSERT_TRUE(QTest::qWaitFor([] { return QNMonitorDownloads::shared().isMonitoring(); }, 5000));
    // The first worker polling says nothing of the later two: give them time to take their
    // first look, or the archive would be part of what one of them finds there at the start.
    QTest::qWait(1500);

    QFile archive(folder + QStringLiteral("/holiday.zip"));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write("PK\x05\x06", 4);
    archive.write(QByteArray(18, '\0'));
    // Closing flushes the content to disk. The object keeps its file name afterwards, which the
    // comparison below uses.
    archive.close();

    // qWaitFor keeps the event loop running while it waits and returns as soon as the popover
    // shows; the 10 seconds are only the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.popover().isVisible(); }, 10000));
    EXPECT_EQ(offeredPath(), archive.fileName());
    // Leaves time for a second offer to arrive. Read at once, the count could be 1 simply because
    // a duplicate was still on its way.
    QTest::qWait(300);
    EXPECT_EQ(events.count(), 1);
    QNMonitorDownloads::shared().stopMonitor();
}

TEST_F(StatusItemTest, ABatchOffersOnlyItsFirstArchive) {
    grantFolder();
    controller.startDownloadMonitorIfNeeded();
    // Stopping the monitor leaves the observer in place, so the batch posted next is the only
    // source of an offer.
    QNMonitorDownloads::shared().stopMonitor();
    postFromWorker(finds(
        {QStringLiteral("/d/first.zip"), QStringLiteral("/d/second.rar"), QStringLiteral("/d/third.7z")}));
    ASSERT_TRUE(controller.popover().isVisible());
    EXPECT_EQ(offeredPath(), QStringLiteral("/d/first.zip"));
    // detectedFile() is static, so the path is also kept outside the view. It must be the first of
    // the three as well, not the last one processed.
    EXPECT_EQ(QNAutoExtractViewController::detectedFile(), QStringLiteral("/d/first.zip"));
}

TEST_F(StatusItemTest, FindsThatAreNotHeededShowNothing) {
    // `after` runs between the start and the post, so a case can undo part of a working state
    // before the find arrives.
    struct Case {
        const char* name;
        std::function<void(StatusItemController&)> after;
        QVariantMap userInfo;
    };
    // The first two cases spoil the state and the other three spoil the message: a map without the
    // key, the key with an empty list, and a list holding the numbers 1 and 2 instead of strings.
    const Case cases[] = {
        {"monitoring switched off", [](StatusItemController&) { QNDefaults::set(false, monitorKey); },
         finds({"/d/a.zip"})},
        {"observation removed", [](StatusItemController& c) { c.stopObservingNewArchives(); },
         finds({"/d/a.zip"})},
        {"no paths", [](StatusItemController&) {}, {}},
        {"empty list", [](StatusItemController&) {}, finds({})},
        {"not strings",
         [](StatusItemController&) {},
         {{QNMonitorDownloads::archivePathsKey, QVariantList{1, 2}}}},
    };
    grantFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switch and start are repeated for each case because the first case leaves monitoring off
        // and the second removes the observer.
        QNDefaults::set(true, monitorKey);
        controller.startDownloadMonitorIfNeeded();
        QNMonitorDownloads::shared().stopMonitor();
        c.after(controller);
        postFromWorker(c.userInfo);
        EXPECT_FALSE(controller.popover().isVisible());
    }
}

TEST_F(StatusItemTest, NothingStartsWithoutAFolderOrWithMonitoringOff) {
    // Each pair lacks one condition: the first has the switch on but no folder, the second has a
    // folder but the switch off. The name `folder` hides the fixture's member here.
    for (const auto& [on, folder] : {std::pair{true, QString()}, std::pair{false, QStringLiteral("/tmp")}}) {
        QNDefaults::set(on, monitorKey);
        QNDefaults::set(folder, folderKey);
        controller.startDownloadMonitorIfNeeded();
        EXPECT_FALSE(controller.isObservingNewArchives());
        EXPECT_FALSE(QNMonitorDownloads::shared().isMonitoring());
    }
    // The last pair's settings still apply: /tmp is stored, but this test never granted it and the
    // switch is off.
    EXPECT_FALSE(controller.isMonitoredFolderAccessible());
}

TEST_F(StatusItemTest, MenuShowsItsItemsWithTheStoredStates) {
    // The two switches get opposite values, so an item that read the other one's key would show
    // the wrong tick.
    QNDefaults::set(true, monitorKey);
    QNDefaults::set(false, QStringLiteral("EnableAutoLaunch"));
    controller.showStatusMenu();
    QMenu* menu = controller.statusMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    const QList<QAction*> actions = menu->actions();
    // The separator counts as an action: four items and one separator make 5. This is an ASSERT
    // because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->objectName(), QStringLiteral("monitorDownloadItem"));
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Watch Download Folder"));
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_EQ(actions[1]->objectName(), QStringLiteral("autoLoginItem"));
    EXPECT_FALSE(actions[1]->isChecked());
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->objectName(), QStringLiteral("openItem"));
    EXPECT_EQ(actions[4]->objectName(), QStringLiteral("quitItem"));
    for (QAction* action : actions)
        EXPECT_TRUE(action->isEnabled());
}

TEST_F(StatusItemTest, MenuItemsReachTheDelegate) {
    QSignalSpy open(&controller, &StatusItemController::openMainWindowRequested);
    QSignalSpy quit(&controller, &StatusItemController::quitRequested);
    QSignalSpy login(&controller, &StatusItemController::autoLaunchChanged);

    // Each choice closes the menu and ends its life, so it has to be shown again before the next
    // one.
    controller.showStatusMenu();
    choose("openItem");
    EXPECT_EQ(open.count(), 1);
    controller.showStatusMenu();
    choose("quitItem");
    EXPECT_EQ(quit.count(), 1);
    controller.showStatusMenu();
    choose("autoLoginItem");
    ASSERT_EQ(login.count(), 1);
    // SetUp() stored false, so the first choice switches to true, and the signal carries the new
    // state.
    EXPECT_TRUE(login.first().first().toBool());
    // The second argument is the opposite of the expected value, so an answer that merely falls
    // back on it fails the check.
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("EnableAutoLaunch"), false));
    controller.showStatusMenu();
    choose("autoLoginItem");
    EXPECT_FALSE(QNDefaults::boolean(QStringLiteral("EnableAutoLaunch"), true));
    // The menu lives only while it is open.
    EXPECT_EQ(controller.statusMenu(), nullptr);
}

TEST_F(StatusItemTest, MonitorSwitchStoresItsStateAndStartsOnlyWithAccess) {
    Counter changed(kQNMonitorStatusChanged);
    // This path was never granted. The switch must still store its state and announce the change,
    // while observation stays off.
    QNDefaults::set(QStringLiteral("/nowhere/granted"), folderKey);
    controller.showStatusMenu();
    choose("monitorDownloadItem");
    EXPECT_TRUE(QNDefaults::boolean(monitorKey, false));
    EXPECT_FALSE(controller.isObservingNewArchives());
    EXPECT_EQ(changed.count, 1);

    controller.showStatusMenu();
    choose("monitorDownloadItem");
    EXPECT_FALSE(QNDefaults::boolean(monitorKey, true));
    // Switching off is announced as well, which brings the count from 1 to 2.
    EXPECT_EQ(changed.count, 2);

    grantFolder();
    // grantFolder() also turns the switch on. Without setting it back, the click below would turn
    // monitoring off.
    QNDefaults::set(false, monitorKey);
    controller.showStatusMenu();
    choose("monitorDownloadItem");
    EXPECT_TRUE(controller.isObservingNewArchives());
    // The observer is there as soon as the item is chosen, but the monitor reports itself running
    // only a little later, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([] { return QNMonitorDownloads::shared().isMonitoring(); }, 5000));
    QNMonitorDownloads::shared().stopMonitor();
}

TEST_F(StatusItemTest, LeftClickOffersTheSetUpOnlyWhenMonitoringLacksItsFolder) {
    struct Case {
        const char* name;
        bool monitorOn;
        QString folder;
        bool setUpOffered;
    };
    const QString granted = TestSession::instance().makeFolder(QStringLiteral("granted"));
    // Granted once for all cases, so that only the stored settings differ between them.
    QNBookMarkCacher::shared().store({QUrl::fromLocalFile(granted)});
    for (const Case& c :
         {Case{"on, no folder", true, QString(), true}, Case{"on, folder not granted", true, "/srv/x", true},
          Case{"off, no folder", false, QString(), false}, Case{"on, granted", true, granted, false}}) {
        SCOPED_TRACE(c.name);
        // The first two cases leave a popover open, and a click on an open popover closes it
        // instead of offering the set-up.
        controller.closePopover();
        QNDefaults::set(c.monitorOn, monitorKey);
        QNDefaults::set(c.folder, folderKey);
        controller.togglePopover(StatusItemController::Click::left);
        ASSERT_NE(controller.statusMenu(), nullptr);
        // Nothing more happens while the menu is open.
        EXPECT_FALSE(controller.popover().isVisible());
        dismissMenu();
        EXPECT_EQ(controller.popover().isVisible(), c.setUpOffered);
        if (c.setUpOffered) {
            // Visibility alone would not tell the set-up from an archive offer, as both use the
            // same popover.
            EXPECT_NE(qobject_cast<QNMonitorSetupViewController*>(controller.popover().content()), nullptr);
        }
    }
}

// The two buttons differ in timing. A right click closes the popover at once and opens the menu; a
// left click opens the menu first, and the popover goes only when the menu is dismissed.
TEST_F(StatusItemTest, ClicksWhileThePopoverIsOpenCloseIt) {
    grantFolder();
    controller.showAutoExtractPopover(QStringLiteral("/d/a.zip"));
    ASSERT_TRUE(controller.popover().isVisible());
    controller.togglePopover(StatusItemController::Click::right);
    EXPECT_FALSE(controller.popover().isVisible());
    EXPECT_NE(controller.statusMenu(), nullptr);
    dismissMenu();

    controller.showAutoExtractPopover(QStringLiteral("/d/a.zip"));
    controller.togglePopover(StatusItemController::Click::left);
    EXPECT_NE(controller.statusMenu(), nullptr);
    EXPECT_TRUE(controller.popover().isVisible());
    dismissMenu();
    EXPECT_FALSE(controller.popover().isVisible());
}

TEST_F(StatusItemTest, OfferButtonsWorkThroughThePopover) {
    grantFolder();
    QSignalSpy open(&controller, &StatusItemController::openMainWindowRequested);
    controller.showAutoExtractPopover(QStringLiteral("/d/a.zip"));
    // Clicking the button inside the popover also tests the controller's wiring: one click must
    // both close the popover and ask for the main window exactly once.
    QWidget* extract = controller.popover().findChild<QWidget*>(QStringLiteral("extractButton"));
    ASSERT_NE(extract, nullptr);
    QTest::mouseClick(extract, Qt::LeftButton);
    EXPECT_FALSE(controller.popover().isVisible());
    EXPECT_EQ(open.count(), 1);
}

TEST_F(StatusItemTest, PopoverSitsAtTheScreenCornerWithoutATray) {
    if (platform::StatusItem::trayAvailable())
        GTEST_SKIP() << "a tray is there";
    controller.PopoverPromotePaste();
    ASSERT_TRUE(controller.popover().isVisible());
    EXPECT_EQ(controller.popover().size(), QSize(382, 153));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is left + width - 1 for both rectangles, so the difference is the real gap.
    // On a 1920 pixel wide area starting at 0, right() is 1919 and the popover's right edge must
    // be at 1907 or beyond.
    EXPECT_LE(screen.right() - controller.popover().geometry().right(), 12);
    EXPECT_LE(controller.popover().geometry().top() - screen.top(), 12);
}
