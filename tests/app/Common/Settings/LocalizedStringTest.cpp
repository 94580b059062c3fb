/*
 * Checks the string tables of the source tree against each other and against the keys that the
 * sources ask for, then the lookup itself. The first test scans source text with callForm and
 * parses each language's table, so it needs TestSession::sourceDir() to lead to the real tree. The
 * second changes the stored language step by step and reads texts after each change, so its steps
 * depend on their order.
 */
#include "app/Common/Settings/LocalizedString.h"

#include "app/Common/Settings/QNDefaults.h"
#include "platform/core/StringsTable.h"
#include "tests/support/TestSession.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QStringList languages{QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")};

// The one call form that LocalizedString.h prescribes.
const QRegularExpression
    callForm(QStringLiteral(R"re(\blocalizedString\(\s*QStringLiteral\(\s*"((?:[^"\\]|\\.)*)"\s*\)\s*\))re"));

// Takes the text between the quotes of each match and turns an escaped quote back into a plain
// one, so Error.\"q\" in a source becomes the key Error."q". Other escapes stay as the source
// spells them.
QSet<QString> keysCalledIn(const QString& source) {
    QSet<QString> keys;
    for (auto it = callForm.globalMatch(source); it.hasNext();)
        keys.insert(it.next().captured(1).replace(QStringLiteral("\\\""), QStringLiteral("\"")));
    return keys;
}

QByteArray sourceText(const QString& language) {
    const QString path = TestSession::sourceDir() + QStringLiteral("/resources/") + language +
                         QStringLiteral(".lproj/Localizable.strings");
    QFile file(path);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed open is recorded
    // and the result is then empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

platform::StringsTable sourceTable(const QString& language) {
    int line = 0;
    auto table = platform::StringsTable::parse(sourceText(language), &line);
    EXPECT_TRUE(table) << language.toStdString() << " is malformed on line " << line;
    // A malformed table counts as an empty one, which lets the caller go on to the remaining
    // languages after the failure is recorded.
    return table.value_or(platform::StringsTable());
}

// Keys that begin an entry more than once: the table keeps only the last, so the earlier text
// is one that nobody sees and that translators may still be keeping up.
QStringList keysGivenTwice(const QString& language) {
    static const QRegularExpression entryStart(QStringLiteral(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*=)re"),
                                               QRegularExpression::MultilineOption);
    QSet<QString> seen;
    QStringList twice;
    for (auto it = entryStart.globalMatch(QString::fromUtf8(sourceText(language))); it.hasNext();) {
        const QString key = it.next().captured(1);
        // A key is listed once for each repeat: three entries with the same key put it in the
        // result twice.
        if (seen.contains(key))
            twice << key;
        seen.insert(key);
    }
    return twice;
}

QSet<QString> keysOf(const platform::StringsTable& table) {
    const QList<QString> keys = table.entries().keys();
    return {keys.cbegin(), keys.cend()};
}

} // namespace

TEST(LocalizedString, EveryTableHoldsTheSameKeysAndEveryKeyTheCodeAsksFor) {
    // The scan must see the call form, with and without spaces, and nothing else.
    EXPECT_EQ(
        keysCalledIn(QStringLiteral(
            R"(x = localizedString(QStringLiteral("A.b")) + localizedString( QStringLiteral( "Error.\"q\"" ) );
                                            localizedString(key); notlocalizedString(QStringLiteral("C.d")))")),
        (QSet<QString>{QStringLiteral("A.b"), QStringLiteral("Error.\"q\"")}));

    QSet<QString> called;
    for (const char* folder : {"app", "extensions", "helper", "platform", "archive"}) {
        QDirIterator it(TestSession::sourceDir() + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            called.unite(keysCalledIn(QString::fromUtf8(file.readAll())));
        }
    }
    // The scan reads raw text, comments included, so an example call counts as a real one and has
    // to be taken out by hand.
    called.remove(
        QStringLiteral("QNFooterViewController.footer.button.extract")); // the example in the header

    const QSet<QString> english = keysOf(sourceTable(QStringLiteral("en")));
    EXPECT_FALSE(english.isEmpty());
    // English is the reference, and the differences are taken both ways to find missing as well as
    // surplus keys. ADD_FAILURE does not stop the test, so one run reports the gaps of all three
    // languages.
    for (const QString& language : languages) {
        const platform::StringsTable table = sourceTable(language);
        const QSet<QString> keys = keysOf(table);
        for (const QString& key : english - keys)
            ADD_FAILURE() << language.toStdString() << " lacks " << key.toStdString();
        for (const QString& key : keys - english)
            ADD_FAILURE() << language.toStdString() << " has " << key.toStdString() << " that English lacks";
        for (const QString& key : called - keys)
            ADD_FAILURE() << language.toStdString() << " lacks " << key.toStdString()
                          << ", which the code asks for";
        for (auto it = table.entries().cbegin(); it != table.entries().cend(); ++it)
            EXPECT_FALSE(it.value().trimmed().isEmpty())
                << language.toStdString() << " " << it.key().toStdString();
        const QStringList twice = keysGivenTwice(language);
        EXPECT_TRUE(twice.isEmpty()) << language.toStdString()
                                     << " gives twice: " << twice.join(QStringLiteral(", ")).toStdString();
    }
}

TEST(LocalizedString, TextsFollowTheChosenLanguage) {
    const QString key = QStringLiteral("Error.Cancel");
    // No language is stored yet, so the system language decides, which is English in the test
    // session.
    EXPECT_EQ(localizedString(key), QStringLiteral("Cancel"));
    QNDefaults::setLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(localizedString(key), QStringLiteral("取消"));
    EXPECT_EQ(localizedString(QStringLiteral("PreferenceGeneralVC.Language.Restart")),
              QStringLiteral("新的语言将在 Braxen 下次启动时生效。要现在退出 Braxen 吗？"));
    QNDefaults::setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(localizedString(QStringLiteral("PreferenceGeneralVC.Language.Restart")),
              QStringLiteral("新的語言將在 Braxen 下次啟動時生效。要現在結束 Braxen 嗎？"));
    // A key that no table holds comes back as its own text, not as an empty string.
    EXPECT_EQ(localizedString(QStringLiteral("Nowhere.Key")), QStringLiteral("Nowhere.Key"));

    // A language that an older version stored without a table of ours falls back to English.
    QNDefaults::set(QStringLiteral("fr"), QStringLiteral("QNLanguage"));
    // The plain set() stored "fr" as it is; setLanguage() takes a name without a table as the
    // system language and would not have stored it.
    EXPECT_EQ(localizedString(key), QStringLiteral("Cancel"));
}
