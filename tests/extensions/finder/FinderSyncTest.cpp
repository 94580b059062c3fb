// The rules of the file manager's menu: which items a selection gets and what they are called.
#include "extensions/finder/FinderSync.h"

#include "app/Common/Shared/AppGroupDefaults.h"

#include <QUrl>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

using Item = FinderSync::SelectedItem;
using Hidden = FinderSync::HiddenActions;

// Nothing is created under /data, so a case rests on names and addresses alone: "Folder" differs
// from an archive here only by having no archive extension.
Item item(const QString& name) {
    return {QUrl::fromLocalFile(QStringLiteral("/data/") + name), name};
}

// An item of a location that is no local folder, as the file manager names it.
Item at(const char* address) {
    const QUrl url(QString::fromLatin1(address));
    return {url, url.fileName()};
}

// An item of the expected menu: its action and its title.
struct Expected {
    WormMessageAction action;
    QString title;
};

// One row of the table. The order of the expected menu counts, since it is compared index by
// index, and the description also becomes the test's name, so no two rows may share one.
struct MenuCase {
    const char* what;
    QList<Item> selection;
    Hidden hidden;
    QList<Expected> menu;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.what;
}

const QString extractA = QStringLiteral("Braxen: Extract \"a.zip\"");
const QString previewA = QStringLiteral("Braxen: Preview \"a.zip\"");
const QString compress = QStringLiteral("Braxen: Compress");

// The table runs as the suite "Selections/FinderMenu". The plain tests further down form a
// separate suite "FinderMenu" and do not use this fixture.
class FinderMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(FinderMenu, OffersTheItemsOfTheSelection) {
    const MenuCase& c = GetParam();
    FinderSync finder;
    // The hidden actions are handed in, whereas the one-argument call used further down takes them
    // from the shared settings.
    const QList<FinderSync::MenuItem> menu = finder.menuForSelection(c.selection, c.hidden);
    // This has to stop the test on a mismatch, because the loop indexes the expected list by the
    // size of the actual one and would read past its end if the menu were longer.
    ASSERT_EQ(menu.size(), c.menu.size()) << c.what;
    for (qsizetype i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].action, c.menu[i].action) << c.what;
        EXPECT_EQ(menu[i].title, c.menu[i].title) << c.what;
    }
}

// Each row gives description, selection, hidden actions and expected menu, where an empty last
// list means that no item is offered. A single change of selection moves the result: "a.zip" gets
// extract and preview, adding "b.7z" leaves extract without a name, and adding "Folder" instead
// leaves only compress.
INSTANTIATE_TEST_SUITE_P(
    Selections, FinderMenu,
    ::testing::Values(
        MenuCase{"one archive",
                 {item("a.zip")},
                 {},
                 {{WormMessageAction::extract, extractA}, {WormMessageAction::preview, previewA}}},
        MenuCase{"two archives: no preview, no name",
                 {item("a.zip"), item("b.7z")},
                 {},
                 {{WormMessageAction::extract, QStringLiteral("Braxen: Extract ")}}},
        MenuCase{
            "extract hidden", {item("a.zip")}, {.extract = true}, {{WormMessageAction::preview, previewA}}},
        MenuCase{"extract and preview hidden", {item("a.zip")}, {.extract = true, .preview = true}, {}},
        MenuCase{"compress hidden does not touch archives",
                 {item("a.zip")},
                 {.compress = true},
                 {{WormMessageAction::extract, extractA}, {WormMessageAction::preview, previewA}}},
        MenuCase{"an archive and a folder",
                 {item("a.zip"), item("Folder")},
                 {},
                 {{WormMessageAction::archive, compress}}},
        MenuCase{"a plain file with compress hidden", {item("notes.txt")}, {.compress = true}, {}},
        MenuCase{"extensions compare exactly", {item("A.ZIP")}, {}, {{WormMessageAction::archive, compress}}},
        MenuCase{"a per-cent sign stays",
                 {item("50%d%s.zip")},
                 {.preview = true},
                 {{WormMessageAction::extract, QStringLiteral("Braxen: Extract \"50%d%s.zip\"")}}},
        MenuCase{"the application's name is put in after the file's",
                 {item("by %APPNAME%.zip")},
                 {.preview = true},
                 {{WormMessageAction::extract, QStringLiteral("Braxen: Extract \"by Braxen.zip\"")}}},
        MenuCase{
            "underscores, quotes and line breaks stay",
            {item("my_file \"x\"\nline2.tar")},
            {.preview = true},
            {{WormMessageAction::extract, QStringLiteral("Braxen: Extract \"my_file \"x\"\nline2.tar\"")}}},
        MenuCase{"nothing selected", {}, {}, {}},
        // The application can neither read nor write there, so it is offered nothing.
        MenuCase{"an archive in the Trash", {at("trash:///a.zip")}, {}, {}},
        MenuCase{"a file on a remote location", {at("sftp://host/home/me/notes.txt")}, {}, {}},
        MenuCase{"an archive on a network share", {at("smb://server/share/a.zip")}, {}, {}},
        MenuCase{"a local archive beside a remote one", {item("a.zip"), at("sftp://host/b.zip")}, {}, {}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) {
        // Test names may hold only letters, digits and underscores, so "extract hidden" becomes
        // "extract_hidden". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// The object is built before either switch is set, so the settings must be read at each call and
// not once at construction.
TEST(FinderMenu, ReadsTheHideSwitchesFromTheSharedSettings) {
    FinderSync finder;
    AppGroupDefaults::setHideActionExtract(true);
    QList<FinderSync::MenuItem> menu = finder.menuForSelection({item("a.zip")});
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0].action, WormMessageAction::preview);
    // The hand-off tests pick the item by this same identifier, prefixed with "Braxen::".
    EXPECT_EQ(menu[0].identifier, QStringLiteral("previewAction"));

    // Extract is still hidden here, which does not matter: a plain file would be offered compress
    // alone.
    AppGroupDefaults::setHideActionCompress(true);
    EXPECT_TRUE(finder.menuForSelection({item("notes.txt")}).isEmpty());
}

// Every underscore is doubled on its own, so runs of 1, 2 and 1 become 2, 4 and 2.
TEST(FinderMenu, LabelsKeepUnderscoresLiteral) {
    // The file manager's menus take one "_" as a mnemonic mark and "__" as an underscore.
    EXPECT_EQ(FinderSync::menuLabel(QStringLiteral("a_b__c_")), QStringLiteral("a__b____c__"));
    // Per-cent signs and quotation marks pass through unchanged.
    EXPECT_EQ(FinderSync::menuLabel(QStringLiteral("50% \"x\"")), QStringLiteral("50% \"x\""));
}

// Input of the wrong shape yields an empty list, never a partial one.
TEST(FinderMenu, ArchiveListMustBeAnArrayOfStrings) {
    const QByteArray header = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // Order and letter case are kept, so "Z" stays distinct from "z".
    EXPECT_EQ(FinderSync::parseSupportArchiveTypes(
                  header + "<array><string>zip</string><string>Z</string></array></plist>"),
              QStringList({"zip", "Z"}));
    // One entry of another type discards the whole list, including the valid "zip" before it.
    EXPECT_TRUE(FinderSync::parseSupportArchiveTypes(
                    header + "<array><string>zip</string><integer>1</integer></array></plist>")
                    .isEmpty());
    // A well-formed property list is still refused when its top level is a dictionary.
    EXPECT_TRUE(FinderSync::parseSupportArchiveTypes(
                    header + "<dict><key>zip</key><string>zip</string></dict></plist>")
                    .isEmpty());
    EXPECT_TRUE(FinderSync::parseSupportArchiveTypes("not a list").isEmpty());
    // With no list, nothing counts as an archive.
    EXPECT_FALSE(FinderSync::allSelectedAreArchives({QUrl::fromLocalFile("/a.zip")}, {}));
    // The bundled list is the one the menu uses.
    EXPECT_TRUE(FinderSync::loadSupportArchiveTypes().contains(QStringLiteral("zip")));
}

} // namespace
