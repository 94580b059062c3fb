/*
 * Checks the welcome tour from its page identifiers up to its window, together with the search for
 * the file manager plug-in that the first page reports on. Empty files in folders made by the test
 * session stand for the plug-in, so the results do not depend on what is installed. The page tests
 * click real buttons and compare most texts with the localized string of the expected key,
 * whatever the language. Widgets are found by object name, so renaming one in the program breaks
 * these tests.
 */
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/FileManagerPlugin.h"
#include "app/ViewControllers/Tutorial/EnableContextMenuViewController.h"
#include "app/ViewControllers/Tutorial/OpenWithViewController.h"
#include "app/ViewControllers/Tutorial/QNPageController.h"
#include "app/ViewControllers/Tutorial/QNTutorials.h"
#include "app/ViewControllers/Tutorial/WelcomeWindowController.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The type is part of the search: a widget of that name but another class is not found. A function
// that returns a value cannot use ASSERT, so after the recorded failure the caller receives null.
template <typename T>
T* child(const QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Reads labels and buttons alike, so callers need not know which kind a name belongs to. A name
// that fits neither records a failure and gives an empty string.
QString text(const QWidget& page, const char* name) {
    if (auto* label = qobject_cast<QLabel*>(page.findChild<QWidget*>(QString::fromLatin1(name))))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(page.findChild<QWidget*>(QString::fromLatin1(name))))
        return button->text();
    ADD_FAILURE() << name;
    return {};
}

// Creates an empty file, because the search goes by name and kind of entry, not by content.
void placePlugin(const QString& folder) {
    QDir().mkpath(folder);
    QFile plugin(folder + QLatin1Char('/') + braxen::fileManagerPluginFileName);
    ASSERT_TRUE(plugin.open(QIODevice::WriteOnly));
}

} // namespace

TEST(QNTutorials, RawValuesNameThePagesInOrder) {
    // The indexes below need both entries, so a different size ends the test here.
    ASSERT_EQ(allQNTutorials.size(), 2u);
    EXPECT_EQ(rawValue(allQNTutorials[0]), QStringLiteral("finderExtension"));
    EXPECT_EQ(rawValue(allQNTutorials[1]), QStringLiteral("openWith"));
    for (QNTutorials page : allQNTutorials)
        EXPECT_EQ(qnTutorialsFromRawValue(rawValue(page)), page);
    // Only an exact match counts: "FinderExtension" and "openwith" differ from real values in case
    // alone and still give nothing.
    for (const char* other : {"", "FinderExtension", "openwith", "tips"})
        EXPECT_EQ(qnTutorialsFromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST(FileManagerPlugin, FoldersCoverEveryLibraryLayoutOfEachPrefix) {
    const QString prefix = TestSession::instance().makeFolder(QStringLiteral("prefix"));
    // This makes the multiarch layout exist under the first prefix, and its folder is then
    // expected at the head of the list. Nothing is created under /opt/none, yet its folders are
    // expected too: the list holds candidates, not just folders that exist.
    QDir().mkpath(prefix + QStringLiteral("/lib/x86_64-linux-gnu"));
    const QStringList folders = braxen::fileManagerExtensionFolders({prefix, QStringLiteral("/opt/none")});
    EXPECT_EQ(folders.first(), prefix + QStringLiteral("/lib/x86_64-linux-gnu/nautilus/extensions-4"));
    const QStringList expected{prefix + QStringLiteral("/lib64/nautilus/extensions-3.0"),
                               prefix + QStringLiteral("/lib/nautilus/extensions-4"),
                               QStringLiteral("/opt/none/lib/nautilus/extensions-3.0")};
    for (const QString& folder : expected)
        EXPECT_TRUE(folders.contains(folder)) << folder.toStdString();
    // removeDuplicates() changes the list in place and returns how many entries it dropped, so it
    // works on a copy, and 0 means that no folder is listed twice.
    EXPECT_EQ(QStringList(folders).removeDuplicates(), 0);
}

TEST(FileManagerPlugin, OnlyTheFoldersFilesReadsCount) {
    // Files loads plug-ins from its own folder under /usr alone: a plug-in installed beside the
    // program under another prefix is not in use, and must not be reported as installed.
    const QStringList folders = braxen::fileManagerExtensionFolders();
    ASSERT_FALSE(folders.isEmpty());
    for (const QString& folder : folders)
        EXPECT_TRUE(folder.startsWith(QLatin1String("/usr/lib"))) << folder.toStdString();
    EXPECT_TRUE(folders.contains(QStringLiteral("/usr/lib/nautilus/extensions-4")));
}

TEST(FileManagerPlugin, TheFirstFolderHoldingThePluginAnswers) {
    const QString root = TestSession::instance().makeFolder(QStringLiteral("ext"));
    const QStringList folders{root + QStringLiteral("/a"), root + QStringLiteral("/b"),
                              root + QStringLiteral("/c")};
    EXPECT_EQ(braxen::installedFileManagerPlugin(folders), std::nullopt);
    // A folder of that name is not the plug-in.
    QDir().mkpath(folders[0] + QLatin1Char('/') + braxen::fileManagerPluginFileName);
    // The third folder is filled before the second, so the expected answer, the second, proves
    // that the order of the list decides and not the order of creation.
    placePlugin(folders[2]);
    placePlugin(folders[1]);
    EXPECT_EQ(braxen::installedFileManagerPlugin(folders),
              folders[1] + QLatin1Char('/') + braxen::fileManagerPluginFileName);
}

TEST(EnableContextMenuViewController, TellsWhetherThePluginIsThereAndLooksAgainOnRequest) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("extensions-4"));
    // Passing the folder in replaces the system's own extension folders, which could hold a real
    // plug-in.
    EnableContextMenuViewController page({folder});
    page.show();
    EXPECT_EQ(text(page, "titleTextField"), localizedString(QStringLiteral("Welcome.MenuContext.title")));
    EXPECT_EQ(text(page, "contentTextField"),
              localizedString(QStringLiteral("Welcome.MenuContext.content.missing")));
    EXPECT_EQ(text(page, "enableBtn"), localizedString(QStringLiteral("Welcome.MenuContext.btn.check")));
    EXPECT_FALSE(page.installedPlugin());

    placePlugin(folder);
    // The file appeared after the page had looked, so the page learns of it only through this
    // click. The same button then changes its text, as there is nothing left to check for.
    QTest::mouseClick(child<QPushButton>(page, "enableBtn"), Qt::LeftButton);
    EXPECT_TRUE(page.installedPlugin());
    EXPECT_EQ(text(page, "contentTextField"), localizedString(QStringLiteral("Welcome.MenuContext.content")));
    EXPECT_EQ(text(page, "enableBtn"), localizedString(QStringLiteral("Welcome.MenuContext.btn")));
}

TEST(QNPageController, ButtonsFollowThePageShown) {
    QNPageController pages;
    pages.show();
    auto* left = child<QToolButton>(pages, "btnLeft");
    auto* right = child<QToolButton>(pages, "btnRight");
    EXPECT_EQ(pages.tutorialPages(),
              (QList<QNTutorials>{QNTutorials::finderExtension, QNTutorials::openWith}));
    EXPECT_EQ(pages.selectedViewController()->objectName(), QStringLiteral("finderExtension"));
    EXPECT_FALSE(left->isEnabled());
    EXPECT_TRUE(right->isEnabled());
    EXPECT_EQ(text(*pages.selectedViewController(), "titleTextField"),
              localizedString(QStringLiteral("Welcome.MenuContext.title")));

    // With two pages, one step leads from the first to the last, so exactly one arrow is enabled
    // on each.
    QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_EQ(pages.selectedViewController()->objectName(), QStringLiteral("openWith"));
    EXPECT_TRUE(left->isEnabled());
    EXPECT_FALSE(right->isEnabled());
    EXPECT_EQ(text(*pages.selectedViewController(), "contentTextField"),
              localizedString(QStringLiteral("Welcome.OpenWith.content")));
    EXPECT_EQ(text(*pages.selectedViewController(), "confirmBtn"),
              localizedString(QStringLiteral("Welcome.OpenWith.btn")));

    QTest::mouseClick(left, Qt::LeftButton);
    EXPECT_EQ(pages.selectedIndex(), 0);
    EXPECT_FALSE(left->isEnabled());
    EXPECT_TRUE(right->isEnabled());

    // The arrow that leads nowhere looks it: its disabled picture is far fainter than the live one.
    const auto opacity = [](const QIcon& icon, QIcon::Mode mode) {
        const QImage image = icon.pixmap(QSize(22, 22), 1.0, mode).toImage();
        int strongest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
        return strongest;
    };
    // The wide gap between the two limits, 200 and 100, leaves room for differences in how the
    // icon is drawn.
    EXPECT_GT(opacity(left->icon(), QIcon::Normal), 200);
    EXPECT_LT(opacity(left->icon(), QIcon::Disabled), 100);

    // Something that is not a page changes nothing.
    pages.didTransitionToObject(std::nullopt);
    EXPECT_FALSE(left->isEnabled());
    // An identifier that names no page gives null rather than some default page.
    EXPECT_EQ(pages.viewControllerForIdentifier(QStringLiteral("tips")), nullptr);
}

TEST(WelcomeWindowController, ConfirmClosesTheWindowWhichShowsAgain) {
    braxen::WelcomeWindowController window;
    window.showWindow();
    ASSERT_TRUE(window.isVisible());
    // It opens wholly on the screen, however the window manager would have placed it.
    EXPECT_TRUE(window.screen()->availableGeometry().contains(window.geometry()));
    // The confirm button belongs to the second page, so the window has to move there before the
    // click.
    window.contentViewController()->navigateForward();
    QTest::mouseClick(child<QPushButton>(window, "confirmBtn"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    // The window is a local object, so closing it must only hide it; the same object is shown
    // again here.
    window.showWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), localizedString(QStringLiteral("Welcome.window.title")));
}
