/*
 * Checks how settings are read and written, how the interface language is chosen, and how opened
 * files are kept in the app group suite. Values go in and out through QNDefaults, while onDisk()
 * parses the property list file itself, so a test can tell a value that reached the disk from one
 * that is only in memory. Several tests count on starting without a settings file, and later steps
 * within a test build on what earlier ones stored.
 */
#include "app/Common/Settings/QNDefaults.h"

#include "platform/core/PreferredLocalization.h"
#include "platform/core/PropertyListFile.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/TestSession.h"

#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

platform::UserDefaults& standard() {
    return platform::UserDefaults::standard();
}

QVariantMap onDisk() {
    return platform::PropertyListFile::read(standard().path()).values;
}

// Gives the inode number of the settings file, or 0 if there is none. A write that puts a new file
// in place of the old one shows up as a different number, even if the contents are equal.
ino_t fileIdentity() {
    struct stat info {};
    return ::stat(QFile::encodeName(standard().path()).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST(QNDefaults, IntegerReadsOnlyExactIntegers) {
    const struct {
        QVariant stored;
        qint64 expected;
    } cases[] = {
        {QVariant(), 3},      {5, 5}, {5.0, 5}, {-7.0, -7}, {5.5, 3}, {QStringLiteral("5"), 3}, {1e30, 3},
        {QVariantList{5}, 3},
    };
    // The first case stores an invalid QVariant, which means no value at all. Of the others, 5.0
    // passes as a whole number, while 5.5, the string "5", the list and 1e30, which is far beyond
    // the range of qint64, give the default 3.
    for (const auto& c : cases) {
        QNDefaults::set(c.stored, QStringLiteral("Number"));
        EXPECT_EQ(QNDefaults::integer(QStringLiteral("Number"), 3), c.expected)
            << c.stored.toString().toStdString();
    }
}

TEST(QNDefaults, BooleanReadsBooleansAndTheNumbersZeroAndOne) {
    const struct {
        QVariant stored;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {QVariant(), false, false},
        {QVariant(), true, true},
        {true, false, true},
        {false, true, false},
        {1, false, true},
        {0, true, false},
        {1.0, false, true},
        {2, false, false},
        {2, true, true},
        {-1, false, false},
        {QStringLiteral("YES"), false, false},
        {0.5, true, true},
    };
    // Where a value should be understood, the default is its opposite, so falling back by mistake
    // would fail. The number 2 runs with both defaults and returns each of them, which shows that
    // it is ignored and not read as true.
    for (const auto& c : cases) {
        QNDefaults::set(c.stored, QStringLiteral("Switch"));
        EXPECT_EQ(QNDefaults::boolean(QStringLiteral("Switch"), c.defaultValue), c.expected)
            << c.stored.toString().toStdString() << " with default " << c.defaultValue;
    }
}

TEST(QNDefaults, ReadsNeverWriteAndRegisteredValuesWinOverTheCallsDefault) {
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("CompressionLevel"), 5), 5);
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("CompressionLevel"), 9), 9)
        << "each call keeps its own default";
    EXPECT_FALSE(QNDefaults::boolean(QStringLiteral("DeleteArchiveFile"), false));
    QNDefaults::language();
    // This has to come before anything is stored, since the file's absence is the proof that the
    // reads above left no trace.
    EXPECT_FALSE(QFileInfo::exists(standard().path())) << "a read wrote the settings";

    standard().registerDefaults(
        {{QStringLiteral("CompressionLevel"), 7}, {QStringLiteral("DeleteArchiveFile"), true}});
    // The registered 7 wins over the 5 passed in the call, though neither is stored.
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("CompressionLevel"), 5), 7);
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("DeleteArchiveFile"), false));
    // Registering keeps the values in memory only, so there is still no file.
    EXPECT_FALSE(QFileInfo::exists(standard().path()));
}

TEST(QNDefaults, SetWritesAtOnceAndNothingRemoves) {
    QNDefaults::set(QVariantMap{{QStringLiteral("host"), QStringLiteral("a")}}, QStringLiteral("Config"));
    QNDefaults::set(12, QStringLiteral("MaximumTasks"));
    // The value is read from the file and not through QNDefaults, so set() must have finished
    // writing before it returned.
    EXPECT_EQ(onDisk().value(QStringLiteral("MaximumTasks")), QVariant(qint64(12)));
    EXPECT_EQ(QNDefaults::object(QStringLiteral("Config")).toMap().value(QStringLiteral("host")),
              QStringLiteral("a"));
    // An invalid QVariant stands for nothing: the key disappears from the file and from later
    // reads.
    QNDefaults::set(QVariant(), QStringLiteral("MaximumTasks"));
    EXPECT_FALSE(onDisk().contains(QStringLiteral("MaximumTasks")));
    EXPECT_FALSE(QNDefaults::object(QStringLiteral("MaximumTasks")).isValid());
}

TEST(QNDefaults, InterfaceLanguagesAreTheBundledTables) {
    EXPECT_EQ(QNDefaults::interfaceLanguages(),
              (QStringList{QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")}));
    // The test session asks for English.
    EXPECT_EQ(QNDefaults::systemLanguage(), QStringLiteral("en"));
}

TEST(QNDefaults, PreferredLocalizationFollowsTheUsersLanguages) {
    const QStringList bundled{QStringLiteral("Base"), QStringLiteral("en"), QStringLiteral("zh-Hans"),
                              QStringLiteral("zh-Hant")};
    const struct {
        QStringList user;
        std::optional<QString> expected;
    } cases[] = {
        {{QStringLiteral("zh-TW")}, QStringLiteral("zh-Hant")},
        {{QStringLiteral("zh_HK.UTF-8")}, QStringLiteral("zh-Hant")},
        {{QStringLiteral("zh-CN"), QStringLiteral("en")}, QStringLiteral("zh-Hans")},
        {{QStringLiteral("zh")}, QStringLiteral("zh-Hans")},
        {{QStringLiteral("en-GB")}, QStringLiteral("en")},
        {{QStringLiteral("de-DE"), QStringLiteral("zh-Hant-TW")}, QStringLiteral("zh-Hant")},
        {{QStringLiteral("base")}, QStringLiteral("Base")},
        {{QStringLiteral("C"), QStringLiteral("fr")}, std::nullopt},
        {{}, std::nullopt},
    };
    // The user's list is tried in order, so de-DE, which has no table, gives way to zh-Hant-TW.
    // Chinese without a script is decided by region: TW and HK lead to zh-Hant, CN and plain zh to
    // zh-Hans. Underscores, an encoding suffix and different case still match, and a list without
    // any match gives nullopt, not a fallback.
    for (const auto& c : cases)
        EXPECT_EQ(platform::preferredLocalization(bundled, c.user), c.expected)
            << c.user.join(u',').toStdString();
}

TEST(QNDefaults, LanguageIsStoredOnlyWhenItChangesTheLanguageInEffect) {
    // Nothing stored: the system language is in effect, and a name that is no interface
    // language stands for it.
    QNDefaults::setLanguage(QStringLiteral("fr"));
    QNDefaults::setLanguage(QStringLiteral("en"));
    // "fr" stands for the system language, English, which is in effect already, as is the "en" of
    // the second call. Neither changes anything, so no file appears.
    EXPECT_FALSE(QFileInfo::exists(standard().path()));
    EXPECT_EQ(QNDefaults::language(), QStringLiteral("en"));

    QNDefaults::setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(onDisk().value(QStringLiteral("QNLanguage")), QStringLiteral("zh-Hant"));
    EXPECT_EQ(QNDefaults::language(), QStringLiteral("zh-Hant"));

    const ino_t before = fileIdentity();
    QNDefaults::setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(fileIdentity(), before) << "storing the language in effect wrote the file";

    // The unknown name again means the system language, but now zh-Hant is in effect. This is a
    // change, so the resolved "en" is stored and not the name that was passed.
    QNDefaults::setLanguage(QStringLiteral("xx-unknown"));
    EXPECT_EQ(onDisk().value(QStringLiteral("QNLanguage")), QStringLiteral("en"));

    QNDefaults::set(42, QStringLiteral("QNLanguage"));
    EXPECT_EQ(QNDefaults::language(), QStringLiteral("en")) << "only a string reads as a language";
}

TEST(QNDefaults, OpenedFileURLsWaitInTheAppGroupSuite) {
    EXPECT_EQ(QNDefaults::openedFileURLs(), std::nullopt);
    // A space and non-ASCII characters are in the paths to show that they survive the way through
    // URL strings and back.
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/home/u/My Archive.zip")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/压缩.7z"))};
    QNDefaults::setOpenedFileURLs(files);
    EXPECT_EQ(QNDefaults::openedFileURLs(), files);
    EXPECT_FALSE(standard().object(QStringLiteral("applicationOpenFromFileUrls")).isValid())
        << "the list belongs to the suite, not the standard settings";
    const auto suite = platform::PropertyListFile::read(
        TestSession::instance().home() + QStringLiteral("/.local/share/group.com.qn.Braxen/defaults.plist"));
    // The suite holds encoded URL strings, not paths, so the space appears as %20.
    EXPECT_EQ(suite.values.value(QStringLiteral("applicationOpenFromFileUrls")).toList().value(0),
              QStringLiteral("file:///home/u/My%20Archive.zip"));

    // An empty list and no list are different states: the first reads back as an empty list, the
    // second as nullopt.
    QNDefaults::setOpenedFileURLs(QList<QUrl>{});
    EXPECT_EQ(QNDefaults::openedFileURLs(), QList<QUrl>{});
    QNDefaults::setOpenedFileURLs(std::nullopt);
    EXPECT_EQ(QNDefaults::openedFileURLs(), std::nullopt);
}

TEST(QNDefaults, TheLanguageBecomesTheDefaultLocale) {
    // Taken before the locale changes, as the text to compare with further down.
    const QString englishComment = QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).comment();

    // The default QLocale belongs to the whole process, so these steps build on each other: the
    // German set in the second step is what the third must leave in place.
    QNDefaults::set(QStringLiteral("zh-Hans"), QStringLiteral("QNLanguage"));
    QNDefaults::adoptLanguageAsDefaultLocale();
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale().script(), QLocale::SimplifiedHanScript);
    EXPECT_NE(QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).comment(), englishComment)
        << "type descriptions do not follow the interface language";

    // Number formats follow too; a stored name that is no language leaves the locale as it was.
    QNDefaults::set(QStringLiteral("de"), QStringLiteral("QNLanguage"));
    QNDefaults::adoptLanguageAsDefaultLocale();
    // German has no interface table here, yet its number format is adopted: 1234.5 is written with
    // a point for thousands and a comma for decimals.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
    QNDefaults::set(QStringLiteral("no such language"), QStringLiteral("QNLanguage"));
    QNDefaults::adoptLanguageAsDefaultLocale();
    EXPECT_EQ(QLocale().language(), QLocale::German);
}
