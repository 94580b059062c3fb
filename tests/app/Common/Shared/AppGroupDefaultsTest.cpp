/*
 * Checks the settings that lie in the app group suite: the right mouse action, its selected URLs,
 * the menu switches, and the request that is put together from action and URLs. Most tests store a
 * value and compare what the typed getter makes of it. Raw values go in through store(), because
 * the typed setters cannot produce the wrong types that the getters must cope with.
 */
#include "app/Common/Shared/AppGroupDefaults.h"

#include "platform/core/AppGroupSuite.h"
#include "tests/support/TestSession.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Needs a suite, because the pointer is used without a check and sharedSuite() is null when the
// group container cannot be made. A failed ASSERT_TRUE leaves only this helper; the calling test
// goes on.
void store(const QString& key, const QVariant& value) {
    ASSERT_TRUE(AppGroupDefaults::sharedSuite()->set(key, value));
}

} // namespace

TEST(AppGroupDefaults, TheActionReadsAsExtractUnlessItIsAKnownCase) {
    EXPECT_EQ(AppGroupDefaults::RightMouseAction(), WormMessageAction::extract);
    const struct {
        QVariant stored;
        WormMessageAction expected;
    } cases[] = {
        {1, WormMessageAction::archive},
        {2, WormMessageAction::preview},
        {0, WormMessageAction::extract},
        {3, WormMessageAction::extract},
        {255, WormMessageAction::extract},
        {-1, WormMessageAction::extract},
        {QStringLiteral("1"), WormMessageAction::extract},
    };
    // Only the numbers 1 and 2 select another action. Out of range numbers such as 3, 255 and -1
    // read as extract, and so does the string "1", which is not converted to the number.
    for (const auto& c : cases) {
        store(QStringLiteral("RightMouseActionKey"), c.stored);
        EXPECT_EQ(AppGroupDefaults::RightMouseAction(), c.expected) << c.stored.toString().toStdString();
    }
    // The setter stores the action as its number, here 2, the same value that the cases above read
    // as preview.
    AppGroupDefaults::setRightMouseAction(WormMessageAction::preview);
    EXPECT_EQ(AppGroupDefaults::sharedSuite()->object(QStringLiteral("RightMouseActionKey")),
              QVariant(qint64(2)));
}

TEST(AppGroupDefaults, SelectedUrlsAreAbsentUnlessEveryElementIsAUrlString) {
    const QString key = QStringLiteral("RightMouseSelectedUrlsKey");
    EXPECT_EQ(AppGroupDefaults::RightMouseSelectedUrls(), std::nullopt);
    const struct {
        const char* name;
        QVariant stored;
        std::optional<QList<QUrl>> expected;
    } cases[] = {
        {"empty array", QVariantList{}, QList<QUrl>{}},
        {"two URLs", QStringList{QStringLiteral("file:///a.zip"), QStringLiteral("file:///b%20c.rar")},
         QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/a.zip")),
                     QUrl::fromLocalFile(QStringLiteral("/b c.rar"))}},
        {"a URL and a number", QVariantList{QStringLiteral("file:///a.zip"), 3}, std::nullopt},
        {"a dictionary", QVariantMap{{QStringLiteral("file:///a.zip"), 1}}, std::nullopt},
        {"a string", QStringLiteral("file:///a.zip"), std::nullopt},
        {"no URL", QStringList{QStringLiteral("file:///a.zip"), QStringLiteral("http://[broken")},
         std::nullopt},
    };
    // The list is taken whole or not at all: one number or one malformed URL, such as the one with
    // the unclosed bracket, makes the result nullopt even though its neighbour is valid. An empty
    // array is a list and stays apart from nullopt.
    for (const auto& c : cases) {
        store(key, c.stored);
        EXPECT_EQ(AppGroupDefaults::RightMouseSelectedUrls(), c.expected) << c.name;
    }

    const QUrl spaced = QUrl::fromLocalFile(QStringLiteral("/home/u/New Folder/a b.zip"));
    AppGroupDefaults::setRightMouseSelectedUrls(QList<QUrl>{spaced});
    // The URLs are stored as encoded text, so both spaces, in the folder and in the file name,
    // become %20.
    EXPECT_EQ(AppGroupDefaults::sharedSuite()->object(key),
              QVariant(QVariantList{QStringLiteral("file:///home/u/New%20Folder/a%20b.zip")}));
    EXPECT_EQ(AppGroupDefaults::RightMouseSelectedUrls(), QList<QUrl>{spaced});
    AppGroupDefaults::setRightMouseSelectedUrls(std::nullopt);
    EXPECT_FALSE(AppGroupDefaults::sharedSuite()->object(key).isValid()) << "absent removes the key";
    EXPECT_EQ(AppGroupDefaults::RightMouseSelectedUrls(), std::nullopt);
}

TEST(AppGroupDefaults, MenuSwitchesAreFalseUntilSet) {
    EXPECT_FALSE(AppGroupDefaults::hideActionExtract());
    EXPECT_FALSE(AppGroupDefaults::hideActionPreview());
    EXPECT_FALSE(AppGroupDefaults::hideActionCompress());
    AppGroupDefaults::setHideActionPreview(true);
    EXPECT_TRUE(AppGroupDefaults::hideActionPreview());
    // Each switch has a key of its own, so setting one leaves the others false.
    EXPECT_FALSE(AppGroupDefaults::hideActionExtract());
    EXPECT_EQ(AppGroupDefaults::sharedSuite()->object(QStringLiteral("hideActionPreview")), QVariant(true));
    // Other kinds follow the usual reading of a setting as a Boolean.
    store(QStringLiteral("hideActionCompress"), QStringLiteral("YES"));
    // QNDefaults::boolean() is stricter and gives its default for the same string.
    EXPECT_TRUE(AppGroupDefaults::hideActionCompress());
    store(QStringLiteral("hideActionCompress"), 0);
    EXPECT_FALSE(AppGroupDefaults::hideActionCompress());
}

TEST(AppGroupDefaults, WithoutASuiteReadsGiveDefaultsAndWritesDoNothing) {
    // A file where the data home should be: the group container cannot be made.
    const QString blocker = TestSession::instance().home() + QStringLiteral("/not-a-folder");
    QFile file(blocker);
    // Opening for writing creates an empty regular file, and no folder can be made beneath a file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker));
    ASSERT_EQ(AppGroupDefaults::sharedSuite(), nullptr);
    // The values written here differ from what the getters give by default, so a write that was
    // kept somewhere would show in the reads.
    AppGroupDefaults::setHideActionExtract(true);
    EXPECT_FALSE(AppGroupDefaults::hideActionExtract());
    AppGroupDefaults::setRightMouseAction(WormMessageAction::archive);
    EXPECT_EQ(AppGroupDefaults::RightMouseAction(), WormMessageAction::extract);
    AppGroupDefaults::setRightMouseSelectedUrls(QList<QUrl>{});
    // Had the empty list been stored, this would be an empty list and not nullopt.
    EXPECT_EQ(AppGroupDefaults::RightMouseSelectedUrls(), std::nullopt);
}

namespace {

TEST(AppGroupDefaults, AParkedRequestIsTakenOnce) {
    EXPECT_FALSE(AppGroupDefaults::takeRightMouseRequest().has_value());
    // The percent sign in the first name must be encoded and decoded exactly once to come back
    // unchanged.
    const QList<QUrl> urls = {QUrl::fromLocalFile(QStringLiteral("/data/a b%.zip")),
                              QUrl::fromLocalFile(QStringLiteral("/data/c.7z"))};
    AppGroupDefaults::setRightMouseAction(WormMessageAction::preview);
    AppGroupDefaults::setRightMouseSelectedUrls(urls);

    const auto request = AppGroupDefaults::takeRightMouseRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->action, WormMessageAction::preview);
    EXPECT_EQ(request->urls, urls);
    // The items are gone, the action stays for the plug-in to overwrite.
    EXPECT_FALSE(AppGroupDefaults::RightMouseSelectedUrls().has_value());
    EXPECT_EQ(AppGroupDefaults::RightMouseAction(), WormMessageAction::preview);
    // The action is still preview, yet there is no request: the URLs alone decide whether one is
    // waiting.
    EXPECT_FALSE(AppGroupDefaults::takeRightMouseRequest().has_value());

    // Items that are no list of URLs are no request, and do not come back.
    store(QStringLiteral("RightMouseSelectedUrlsKey"), QVariantList{qint64(7)});
    EXPECT_FALSE(AppGroupDefaults::takeRightMouseRequest().has_value());
    // Taking removes the key even when its value cannot be used; otherwise the same bad entry
    // would be met at each later call.
    EXPECT_FALSE(
        AppGroupDefaults::sharedSuite()->object(QStringLiteral("RightMouseSelectedUrlsKey")).isValid());
}

} // namespace
