// The application delegate with everything it connects: the tray menu, the toolbar's windows
// (preferences, tutorial, more tools, feedback) and what the launch records.
#include "app/ViewControllers/AppDelegate.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Controls/Appearance.h"
#include "app/Promotion/BundledPage.h"
#include "app/Promotion/MoreToolsViewController.h"
#include "app/Promotion/WebView.h"
#include "app/ViewControllers/MainWindowController.h"
#include "app/ViewControllers/Preferences/PreferenceTabViewController.h"
#include "app/ViewControllers/Preferences/PreferenceWindowController.h"
#include "app/ViewControllers/StatusItem/StatusItemController.h"
#include "app/ViewControllers/Tutorial/WelcomeWindowController.h"
#include "platform/core/LoginItem.h"
#include "platform/core/UsageReports.h"
#include "tests/support/BusPeer.h"
#include "tests/support/TestSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives each test a new AppDelegate whose main window is already on screen. The window pointer is
// taken from that delegate, so a test that replaces the delegate has to fetch it again before it
// uses click() or the window itself.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        delegate = std::make_unique<AppDelegate>();
        delegate->showMainWindowAtStart();
        window = delegate->mainWindowController();
        ASSERT_NE(window, nullptr);
        // A fatal failure in SetUp skips the test's body, so the tests can use the window without
        // checking it again. TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override {
        // Sheets and pages left open close with the window.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
        // The delegate goes last, after the open dialogs have been rejected while everything they
        // may refer to still exists.
        delegate.reset();
    }
    void click(const char* name) {
        auto* button = window->findChild<QAbstractButton*>(QLatin1String(name));
        // A fatal assertion leaves this helper but not the test that called it. With a missing
        // button the test is marked as failed, yet its next lines still run, so they have to check
        // what the click should have produced.
        ASSERT_NE(button, nullptr) << name;
        button->click();
        QCoreApplication::processEvents();
    }
    // The visible dialog of that object name, waiting for it to show.
    QDialog* shownDialog(const QString& name) {
        QDialog* found = nullptr;
        // The result of the wait is dropped on purpose: at a timeout the pointer is still null,
        // and the callers assert on that. A visible widget of the right name that is no QDialog
        // also gives null, and the wait goes on.
        [[maybe_unused]] const bool shown = QTest::qWaitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == name && widget->isVisible())
                    found = qobject_cast<QDialog*>(widget);
            return found != nullptr;
        });
        return found;
    }

    std::unique_ptr<AppDelegate> delegate;
    MainWindowController* window = nullptr;
};

TEST_F(AppDelegateTest, TheTrayMenusOpenItemBringsTheClosedWindowBack) {
    // Closing has to hide the window without destroying it, as the same pointer is read right
    // after and is compared with the delegate's at the end.
    window->close();
    ASSERT_FALSE(window->isVisible());
    braxen::StatusItemController* tray = delegate->statusItemController();
    ASSERT_NE(tray, nullptr);
    tray->showStatusMenu();
    ASSERT_NE(tray->statusMenu(), nullptr);
    auto* open = tray->statusMenu()->findChild<QAction*>(QStringLiteral("openItem"));
    ASSERT_NE(open, nullptr);
    open->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
    EXPECT_EQ(delegate->mainWindowController(), window);
}

TEST_F(AppDelegateTest, SwitchingStartAtLoginOffInTheTrayMenuRemovesTheAutostartEntry) {
    // The stored setting and the autostart file are both put in place by hand before the menu
    // opens. The item must start out checked, because triggering a checkable action flips it, and
    // only from the checked state does that switch the setting off.
    QNDefaults::set(true, QStringLiteral("EnableAutoLaunch"));
    const QString entry = platform::LoginItem::entryPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(entry).path()));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=true\n");
    file.close();

    braxen::StatusItemController* tray = delegate->statusItemController();
    tray->showStatusMenu();
    ASSERT_NE(tray->statusMenu(), nullptr);
    auto* item = tray->statusMenu()->findChild<QAction*>(QStringLiteral("autoLoginItem"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(QNDefaults::boolean(QStringLiteral("EnableAutoLaunch"), true));
    EXPECT_FALSE(QFileInfo::exists(entry));
}

// The preferences window is made at the first request and kept after that. The password button
// picks the password tab; the test then moves to the extraction tab and closes the window, and the
// settings button must show the same window with the extraction tab still current.
TEST_F(AppDelegateTest, ThePasswordButtonOpensPreferencesOnThePasswordTabAndSettingsKeepsTheTab) {
    EXPECT_EQ(delegate->preferenceWindow(), nullptr);
    click("passwordButton");
    PreferenceWindowController* preferences = delegate->preferenceWindow();
    ASSERT_NE(preferences, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(preferences));
    EXPECT_EQ(preferences->tabViewController()->currentIndex(), PreferenceTabViewController::password);

    preferences->tabViewController()->setCurrentIndex(PreferenceTabViewController::extraction);
    preferences->close();
    click("settingsButton");
    EXPECT_EQ(delegate->preferenceWindow(), preferences) << "made once";
    EXPECT_TRUE(preferences->isVisible());
    EXPECT_EQ(preferences->tabViewController()->currentIndex(), PreferenceTabViewController::extraction);
}

TEST_F(AppDelegateTest, TheTutorialShowsAtTheFirstLaunchOnlyAndAgainFromTheTipsButton) {
    delegate->applicationDidFinishLaunching({});
    braxen::WelcomeWindowController* tutorial = delegate->welcomeWindow();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->isVisible());
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("alreadyShowTutorial"), false));

    // The old delegate is destroyed before the new one is built. Assigning the result of
    // make_unique directly would leave both alive for a moment, which is not what a second launch
    // looks like.
    delegate.reset();
    delegate = std::make_unique<AppDelegate>();
    delegate->showMainWindowAtStart();
    // The earlier pointer belonged to the previous delegate, and click() below works on this
    // member.
    window = delegate->mainWindowController();
    delegate->applicationDidFinishLaunching({});
    // The second delegate has no memory of the first, so the stored alreadyShowTutorial value is
    // what keeps the tutorial from being made again.
    EXPECT_EQ(delegate->welcomeWindow(), nullptr);

    click("tipsButton");
    ASSERT_NE(delegate->welcomeWindow(), nullptr);
    EXPECT_TRUE(delegate->welcomeWindow()->isVisible());
}

TEST_F(AppDelegateTest, TheLaunchRecordsAppLaunchUnderOneStoredId) {
    delegate->applicationDidFinishLaunching({});
    const QString id = QNDefaults::object(AppDelegate::usageIdKey).toString();
    EXPECT_EQ(id.size(), 36) << id.toStdString();
    QFile file(platform::UsageReports::filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray lines = file.readAll();
    EXPECT_TRUE(lines.contains("App_Launch")) << lines.toStdString();

    // A later launch keeps the id.
    delegate.reset();
    // The window member is not fetched again here, as the rest of this test reads just the stored
    // id.
    delegate = std::make_unique<AppDelegate>();
    delegate->showMainWindowAtStart();
    delegate->applicationDidFinishLaunching({});
    EXPECT_EQ(QNDefaults::object(AppDelegate::usageIdKey).toString(), id);
}

TEST_F(AppDelegateTest, MoreToolsAndFeedbackWithNoAddressOpenBundledPages) {
    click("moreToolsButton");
    QDialog* moreTools = shownDialog(QStringLiteral("MoreToolsViewController"));
    ASSERT_NE(moreTools, nullptr);
    auto* page = moreTools->findChild<promotion::WebView*>(QStringLiteral("webView"));
    ASSERT_NE(page, nullptr);
    // The address is compared with the bundled page's own, so the test relies on settings that
    // name no other address for these pages.
    EXPECT_EQ(page->url(), promotion::bundledPageUrl(promotion::BundledPage::moreTools));
    moreTools->reject();

    click("feedbackButton");
    QDialog* feedback = shownDialog(QStringLiteral("BundledPageDialog"));
    ASSERT_NE(feedback, nullptr);
    auto* view = feedback->findChild<promotion::WebView*>(QStringLiteral("pageView"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->url(), promotion::bundledPageUrl(promotion::BundledPage::feedback));
    // The address alone would also match a page that failed to load, so the text has to hold
    // something as well.
    EXPECT_FALSE(view->toPlainText().trimmed().isEmpty());
}

TEST_F(AppDelegateTest, AboutShowsTheApplicationsIcon) {
    window->findChild<QAction*>(QStringLiteral("about"))->trigger();
    auto* about = qobject_cast<QMessageBox*>(shownDialog(QStringLiteral("aboutAlert")));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), QStringLiteral("Braxen"));
    const QPixmap shown = about->iconPixmap();
    // The size is compared without the screen's scale. At a ratio of 2 the pixmap holds 128 by 128
    // pixels and still measures 64 by 64, and the expected icon below is rendered at the same
    // ratio so that the two images can be equal.
    EXPECT_EQ(shown.deviceIndependentSize(), QSizeF(64, 64));
    EXPECT_EQ(shown.toImage(), QIcon(QStringLiteral(":/images/AppIcon.svg"))
                                   .pixmap(QSize(64, 64), shown.devicePixelRatio())
                                   .toImage());
}

TEST_F(AppDelegateTest, HideTakesEveryWindowAwayAndTheyComeBackTogether) {
    click("settingsButton");
    click("tipsButton");
    PreferenceWindowController* preferences = delegate->preferenceWindow();
    braxen::WelcomeWindowController* tutorial = delegate->welcomeWindow();
    ASSERT_TRUE(preferences && tutorial);
    // Both windows have to be on screen before they are hidden, otherwise their minimised state
    // would say little about the command.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences) && QTest::qWaitForWindowExposed(tutorial));

    window->findChild<QAction*>(QStringLiteral("hideApp"))->trigger();
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(preferences->isMinimized());
    EXPECT_TRUE(tutorial->isMinimized());
    // The tray's Open brings the main window back, and the others with it.
    window->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preferences->isMinimized() && !tutorial->isMinimized(); }));

    // The window commands' keys work from any window of ours: Ctrl+M minimises the one in use.
    preferences->activateWindow();
    // Qt matches shortcuts against the active window, so a key sent before the activation has gone
    // through could miss its action.
    ASSERT_TRUE(QTest::qWaitForWindowActive(preferences));
    QTest::keyClick(preferences, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(preferences->isMinimized());
    EXPECT_FALSE(window->isMinimized());
    QAction* quit = window->findChild<QAction*>(QStringLiteral("quitApp"));
    // Cuts the action's connections to the application object, so that Ctrl+Q does not end the
    // test program. The counter connected next shows that the key still reaches the action from
    // the tutorial.
    QObject::disconnect(quit, &QAction::triggered, qApp, nullptr);
    int quits = 0;
    QObject::connect(quit, &QAction::triggered, window, [&] { ++quits; });
    tutorial->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tutorial));
    QTest::keyClick(tutorial, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
}

TEST_F(AppDelegateTest, CtrlCommaOpensThePreferencesFromTheMainWindowAndTheTutorial) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    PreferenceWindowController* preferences = delegate->preferenceWindow();
    ASSERT_NE(preferences, nullptr) << "no preferences from the main window";
    EXPECT_TRUE(QTest::qWaitForWindowExposed(preferences));
    // Closed again so that the visible window at the end can be credited to the key pressed in the
    // tutorial.
    preferences->close();

    click("tipsButton");
    braxen::WelcomeWindowController* tutorial = delegate->welcomeWindow();
    ASSERT_NE(tutorial, nullptr);
    tutorial->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tutorial));
    QTest::keyClick(tutorial, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preferences->isVisible(); })) << "none from the tutorial";
}

TEST_F(AppDelegateTest, AtAFirstStartWithFilesTheTutorialStaysInFrontOfTheMainWindow) {
    const QString notes =
        TestSession::instance().makeFolder(QStringLiteral("first")) + QStringLiteral("/notes.txt");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    const QList<QUrl> urls{QUrl::fromLocalFile(notes)};
    // The launch shows the tutorial while this value is false, so the test sets it and does not
    // depend on what was stored before.
    QNDefaults::set(false, QStringLiteral("alreadyShowTutorial"));
    // As the program starts: the launch shows the tutorial, then its files bring the window up.
    delegate->applicationDidFinishLaunching({.isDefaultLaunch = false, .urls = urls});
    delegate->openURLs(urls);
    braxen::WelcomeWindowController* tutorial = delegate->welcomeWindow();
    ASSERT_NE(tutorial, nullptr);
    // The opened files act after a delay of their own. Checking sooner could pass before the main
    // window had its chance to come up over the tutorial, so the wait runs 250 ms past that delay.
    QTest::qWait(AppDelegate::openedFilesDelayMs + 250);
    EXPECT_TRUE(tutorial->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), tutorial);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AppDelegateTest, ASwitchOfTheDesktopBetweenLightAndDarkShowsAtOnce) {
    BusPeer portal;
    portal.serve(new QObject, QStringLiteral("/org/freedesktop/portal/desktop"),
                 QStringLiteral("org.freedesktop.portal.Desktop"));
    applyDesktopAppearance(*qApp);
    // Judges the palette by contrast and not by fixed colours: a background darker than its text
    // counts as dark. This keeps the check valid when the exact shades change.
    auto isDark = [&] {
        const QPalette palette = window->palette();
        return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    };
    ASSERT_FALSE(isDark());
    // Sends the signal with its three arguments: the namespace, the key and the new value. The
    // value is wrapped in QDBusVariant so that it travels as a D-Bus variant; a bare number would
    // give the message another signature. In this test 1 has to turn the window dark and 2 light.
    auto announce = [&](uint scheme) {
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                          QStringLiteral("org.freedesktop.portal.Settings"),
                                                          QStringLiteral("SettingChanged"));
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        // A fatal assertion needs a function that returns void, which this lambda does.
        ASSERT_TRUE(portal.send(changed));
    };
    announce(1);
    EXPECT_TRUE(QTest::qWaitFor(isDark, 5000)) << "dark while running";
    announce(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !isDark(); }, 5000)) << "light again";
}

} // namespace
