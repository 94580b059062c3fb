/*
 * Checks how a category combines its lists of identifiers, titles and options into buttons, and
 * how a pressed key is turned back into an activation. A table of hand-made categories covers the
 * rules and the uneven lists. The last test then checks the two categories that the manager itself
 * offers.
 */
#include "app/Common/Notifications/QNUserNotificationCategory.h"

#include "app/Common/Notifications/NotificationsManager.h"
#include "app/Common/Settings/LocalizedString.h"

#include <gtest/gtest.h>

namespace {

using Category = QNUserNotificationCategory;
using Option = QNUserNotificationActionOption;
using Role = Category::ButtonRole;

// An empty activation means that the press asks for nothing. In the rows that expect more, it
// holds the identifier and a flag, which is true for the Action button and false for the
// Additional one.
struct ButtonCase {
    const char* name;
    Category category;
    QList<Category::Button> buttons;
    // key pressed -> what it means
    QList<std::pair<QString, Category::Activation>> presses;
};

void PrintTo(const ButtonCase& test, std::ostream* os) {
    *os << test.name;
}

class CategoryButtons : public ::testing::TestWithParam<ButtonCase> {};

// Each string serves as both identifier and title, so the expected button {a, a, Role::Close}
// reads as key, label and role.
const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C");

} // namespace

TEST_P(CategoryButtons, ButtonsAndWhatAPressMeans) {
    const ButtonCase& test = GetParam();
    EXPECT_EQ(test.category.buttons(), test.buttons);
    for (const auto& [key, expected] : test.presses) {
        EXPECT_EQ(test.category.activation(key), expected) << key.toStdString();
    }
}

// Roles go by position: with close as the first option, {a, b, c} become Close, Action and
// Additional; without it the first button is already the Action. Titles decide how many buttons
// there are, so two identifiers without titles give none. A title without an identifier gets a key
// made from its zero-based index, here button-1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CategoryButtons,
    ::testing::Values(
        ButtonCase{"closeActionAndAdditional",
                   {QStringLiteral("k"),
                    {a, b, c},
                    {a, b, c},
                    {Option::close, Option::bringToForground, Option::ignore}},
                   {{a, a, Role::Close}, {b, b, Role::Action}, {c, c, Role::Additional}},
                   {{a, {}}, {b, {b, true}}, {c, {c, false}}, {QStringLiteral("default"), {}}}},
        ButtonCase{"withoutCloseTheFirstIsTheActionButton",
                   {QStringLiteral("k"), {a, b}, {a, b}, {Option::bringToForground}},
                   {{a, a, Role::Action}, {b, b, Role::Additional}},
                   {{a, {a, true}}, {b, {b, false}}}},
        ButtonCase{
            "closeOnly", {QStringLiteral("k"), {a}, {a}, {Option::close}}, {{a, a, Role::Close}}, {{a, {}}}},
        ButtonCase{
            "noTitlesNoButtons", {QStringLiteral("k"), {a, b}, {}, {Option::close}}, {}, {{a, {}}, {b, {}}}},
        // A title without its identifier still gets a button of its own, which chooses nothing.
        ButtonCase{"titleWithoutIdentifier",
                   {QStringLiteral("k"), {a}, {a, b}, {Option::close}},
                   {{a, a, Role::Close}, {QStringLiteral("button-1"), b, Role::Action}},
                   {{QStringLiteral("button-1"), {QString(), true}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotificationsManagerCategories, AreTheArchiveAndExtractCategoriesWithCloseAndViewResult) {
    const auto& categories = NotificationsManager::categories();
    // Fatal, because the indexed reads below need both entries. The order is part of the check:
    // archive first, then extract.
    ASSERT_EQ(categories.size(), 2);
    const QStringList titles{localizedString(QStringLiteral("QNNotificationContent.action.close")),
                             localizedString(QStringLiteral("QNNotificationContent.action.viewResult"))};
    EXPECT_NE(titles.at(1), QStringLiteral("QNNotificationContent.action.viewResult"))
        << "no text for the key";
    EXPECT_EQ(categories.at(0).categoryIdentifier, QStringLiteral("kArchiveCategory"));
    EXPECT_EQ(categories.at(0).actionIdentifiers,
              (QStringList{QStringLiteral("CloseIdentifier"), QStringLiteral("ArchiveIdentifier")}));
    EXPECT_EQ(categories.at(1).categoryIdentifier, QStringLiteral("kExtractCategory"));
    EXPECT_EQ(categories.at(1).actionIdentifiers,
              (QStringList{QStringLiteral("CloseIdentifier"), QStringLiteral("ExtractIdentifier")}));
    // Titles and options are the same in both categories; only the second identifier differs, and
    // it tells which category a pressed view result button belongs to.
    for (const auto& category : categories) {
        EXPECT_EQ(category.actionTitles, titles);
        EXPECT_EQ(category.actionOptions, (QList<Option>{Option::close, Option::bringToForground}));
    }
}
