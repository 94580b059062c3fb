/*
 * Checks how the preferences window follows its tabs: labels and icons, the title, and a height
 * that changes with the selected page while the top edge stays in place. Selections are made both
 * before and after the window is shown, because the title reacts only in the second case.
 */
#include "PreferencesFixture.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/ViewControllers/Preferences/PreferenceBaseVC.h"

#include <QTabBar>
#include <cstdlib>

using PreferencesWindow = PreferencesFixture;

TEST_F(PreferencesWindow, TabsAreLabelledAndTheWindowTakesTheSelectedTabsSize) {
    window = std::make_unique<PreferenceWindowController>();
    auto* tabs = window->tabViewController();
    // Stops on another count, since the loop below pairs each tab with a label by index.
    ASSERT_EQ(tabs->count(), 5);
    const char* labels[] = {
        "PreferenceTabViewController.generalItem", "PreferenceTabViewController.extractionItem",
        "PreferenceTabViewController.compressionItem", "PreferenceTabViewController.passwordItem",
        "PreferenceTabViewController.permissionItem"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tabs->tabText(i), localizedString(QLatin1String(labels[i])));
        EXPECT_FALSE(tabs->tabIcon(i).isNull()) << i;
    }
    // Selected before the window shows: the size is recorded, the title stays the window's.
    tabs->setCurrentIndex(PreferenceTabViewController::password);
    EXPECT_TRUE(tabs->tabViewSizes().contains(static_cast<QWidget*>(tabs->passwordItem())));
    EXPECT_EQ(window->windowTitle(),
              localizedString(QStringLiteral("PreferenceTabViewController.Window.title")));

    window->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(tabs->currentWidget(), tabs->passwordItem());

    // Taken once the window is exposed; later height changes must move only the bottom edge.
    const int top = window->geometry().top();
    tabs->setCurrentIndex(PreferenceTabViewController::compression);
    EXPECT_EQ(window->windowTitle(), tabs->tabText(PreferenceTabViewController::compression));
    const int compressHeight = tabs->compressionItem()->preferredContentSize().height();
    // The page gets the tab's size, give or take the frame the tab widget keeps around it.
    auto fits = [](QWidget* page, int height) {
        // Polls because the page may reach its new height some time after the selection; up to 6
        // pixels of difference are accepted.
        return QTest::qWaitFor([&] { return std::abs(page->height() - height) <= 6; }, 3000);
    };
    EXPECT_TRUE(fits(tabs->compressionItem(), compressHeight)) << tabs->compressionItem()->height();
    EXPECT_EQ(window->geometry().top(), top);

    tabs->setCurrentIndex(PreferenceTabViewController::general);
    const int generalHeight = tabs->generalItem()->preferredContentSize().height();
    // With equal heights the next check would pass even if the window never resized.
    ASSERT_NE(generalHeight, compressHeight);
    EXPECT_TRUE(fits(tabs->generalItem(), generalHeight)) << tabs->generalItem()->height();
    EXPECT_EQ(window->geometry().top(), top);
}
