/*
 * Checks the plain functions behind the preference controls: reading a bounded number from typed
 * text, shortening paths for display and naming languages. They take their inputs as arguments, so
 * no window is needed.
 */
#include "app/ViewControllers/Preferences/PreferenceRules.h"

#include <gtest/gtest.h>

using namespace preferences;

// The whole text must be a decimal number, and both bounds are included: for 1 to 10, "1" and "10"
// pass while "0" and "11" give nullopt. A leading plus is allowed, but spaces, trailing letters, a
// decimal point and non-ASCII digits are not. A number too large for qint64 also gives nullopt and
// does not wrap into the range.
TEST(PreferenceRules, BoundedIntegerTakesWholeDecimalTextsInRangeOnly) {
    const struct {
        const char* text;
        std::optional<qint64> expected;
    } cases[] = {{"7", 7},
                 {"+7", 7},
                 {"1", 1},
                 {"10", 10},
                 {"0", std::nullopt},
                 {"11", std::nullopt},
                 {"-3", std::nullopt},
                 {"", std::nullopt},
                 {"5a", std::nullopt},
                 {" 5", std::nullopt},
                 {"5.0", std::nullopt},
                 {"99999999999999999999", std::nullopt},
                 {"٣", std::nullopt}};
    for (const auto& each : cases)
        EXPECT_EQ(boundedInteger(QString::fromUtf8(each.text), 1, 10), each.expected) << each.text;
    EXPECT_EQ(boundedInteger(QStringLiteral("10240"), 1, 10240), 10240);
    EXPECT_EQ(boundedInteger(QStringLiteral("10241"), 1, 10240), std::nullopt);
}

// The home folder must match from the start of the path and end at a component boundary.
// "/home/adam" begins with the same characters as "/home/ada" yet stays whole, as does a path with
// the home in its middle.
TEST(PreferenceRules, AbbreviatesTheHomeFolderByWholeComponents) {
    const QString home = QStringLiteral("/home/ada");
    EXPECT_EQ(abbreviatedPath(QStringLiteral("/home/ada/Downloads"), home), QStringLiteral("~/Downloads"));
    EXPECT_EQ(abbreviatedPath(QStringLiteral("/home/ada"), home), QStringLiteral("~"));
    EXPECT_EQ(abbreviatedPath(QStringLiteral("/home/adam/Downloads"), home),
              QStringLiteral("/home/adam/Downloads"));
    EXPECT_EQ(abbreviatedPath(QStringLiteral("/srv/home/ada/x"), home), QStringLiteral("/srv/home/ada/x"));
    EXPECT_EQ(abbreviatedPath(QStringLiteral("/home/ada/下载 文件"), home), QStringLiteral("~/下载 文件"));
}

TEST(PreferenceRules, LanguagesAreNamedInTheirOwnLanguage) {
    EXPECT_EQ(languageDisplayName(QStringLiteral("en")), QStringLiteral("English"));
    EXPECT_EQ(languageDisplayName(QStringLiteral("zh-Hans")), QStringLiteral("简体中文"));
    EXPECT_EQ(languageDisplayName(QStringLiteral("zh-Hant")), QStringLiteral("繁體中文"));
    EXPECT_EQ(languageDisplayName(QStringLiteral("fr")), QStringLiteral("Français"));
}
