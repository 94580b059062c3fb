/*
 * Tests the manager on top of the password book: recording and finding archive passwords, the list
 * of recent compression passwords, and the import of notes from two older folders. The import
 * tests build old stores with makeLegacyStore(), run the migration and then check both the notes
 * in the book and the folders on disk. A folder may be removed only when its notes are safely in
 * the book or there was nothing to import. The later tests lock the keyring to make saving fail,
 * and count how often the user is prompted.
 */
#include "app/Common/Passwords/QNPasswordManager.h"

#include "app/Common/Passwords/SealingKey.h"
#include "app/Common/Settings/QNDefaults.h"
#include "platform/core/Paths.h"
#include "tests/app/Common/Passwords/PasswordTestSupport.h"
#include "tests/support/KeyringPrompter.h"
#include "tests/support/TestSession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace passwordtests;

namespace {

// The import looks for the old books in folders of these names directly under the application
// support folder.
QString legacyFolder(const char* name) {
    return platform::Paths::applicationSupport() + QLatin1Char('/') + QLatin1String(name);
}

QUrl file(const char* path) {
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

} // namespace

TEST(QNPasswordManager, RecordingAPasswordReplacesItButKeepsTheItemsOtherValues) {
    QNPasswordManager manager(openStack());
    manager.updatePasswordWithUrl(file("/d/Photos.tar.gz"), QStringLiteral("Photos.tar.gz"), 100,
                                  QStringLiteral("one"));
    const auto first = manager.stack().fetchPasswordItem(QStringLiteral("Photos.tar.gz"), 100);
    ASSERT_TRUE(first);
    const QDateTime created = *first->lastUpdateDate();
    EXPECT_LE(qAbs(created.secsTo(QDateTime::currentDateTimeUtc())), 5);
    // The type is what follows the last dot, so "Photos.tar.gz" gives "gz" and not "tar.gz".
    EXPECT_EQ(first->type(), QStringLiteral("gz"));
    // The digest is taken from the text of the name, not from the contents of an archive.
    EXPECT_EQ(first->md5(), hexEncodedString(md5Digest("Photos.tar.gz")));

    // An item is identified by name and size, not by where the archive lies. This call therefore
    // replaces "one" with "two" in the first item, while the next call, with size 101, makes a
    // second item.
    manager.updatePasswordWithUrl(file("/elsewhere/Photos.tar.gz"), QStringLiteral("Photos.tar.gz"), 100,
                                  QStringLiteral("two"));
    manager.updatePasswordWithUrl(file("/d/Photos.tar.gz"), QStringLiteral("Photos.tar.gz"), 101,
                                  QStringLiteral("three"));
    manager.updatePasswordWithUrl(file("/d/README"), QStringLiteral("README"), 7, QStringLiteral("two"));

    QNPasswordManager reopened(openStack());
    const auto item = reopened.stack().fetchPasswordItem(QStringLiteral("Photos.tar.gz"), 100);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->password(), QStringLiteral("two"));
    // The date is still that of the first recording, although the password has been replaced
    // since.
    EXPECT_EQ(item->lastUpdateDate()->toMSecsSinceEpoch(), created.toMSecsSinceEpoch());
    EXPECT_EQ(item->type(), QStringLiteral("gz"));
    // A name without a dot gives an empty type.
    EXPECT_EQ(reopened.stack().fetchPasswordItem(QStringLiteral("README"), 7)->type(), QString());
    EXPECT_EQ(reopened.retrievePasswords(), (QStringList{"two", "three", "two"}))
        << "oldest first, duplicates kept";
    EXPECT_EQ(reopened.retrievePasswordMatching(QStringLiteral("Photos.tar.gz"), 101),
              QStringLiteral("three"));
    EXPECT_EQ(reopened.retrievePasswordMatching(QStringLiteral("Photos.tar.gz"), 102), std::nullopt);
}

TEST(QNPasswordManager, CompressPasswordsAreKeptOnceAndOfferedLastFirst) {
    QNPasswordManager manager(openStack());
    // Nine inserts hold seven different passwords. Entering "a" and "c" again neither adds a row
    // nor moves the old one: the list ends with "c" as the fifth latest, where a repeat that
    // counted as new would have put it first.
    for (const char* password : {"a", "b", "c", "a", "d", "e", "f", "g", "c"})
        manager.insertCompressPasswordWithPassword(QString::fromUtf8(password));
    EXPECT_EQ(rowCount("ZCOMPRESSPASSWORD"), 7);
    EXPECT_EQ(QNPasswordManager(openStack()).retrieveCompressPassword(),
              (QStringList{"g", "f", "e", "d", "c"}));
}

TEST(QNPasswordManager, Md5TextIsLowerCaseHex) {
    EXPECT_EQ(hexEncodedString(md5Digest({})), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(hexEncodedString(md5Digest("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // Small bytes keep their leading zero, so 0x0f becomes "0f". The length is given because the
    // first byte is zero and would otherwise end the text.
    EXPECT_EQ(hexEncodedString(QByteArray("\x00\x0f\xa0", 3)), QStringLiteral("000fa0"));
}

TEST(QNPasswordManager, DescendantsCompareWholeResolvedComponents) {
    const QString root = TestSession::instance().makeFolder(QStringLiteral("tree"));
    QDir().mkpath(root + QStringLiteral("/real/inner"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/real"), root + QStringLiteral("/link")));
    // "/a/bc" begins with the text "/a/b" but is no descendant, because whole components are
    // compared. A path is not its own descendant, dots are resolved first, and links count as the
    // folder they point to, even when the last component, such as new.zip, does not exist.
    const struct {
        QString url;
        QString ancestor;
        bool inside;
    } cases[] = {
        {"/a/b/c", "/a/b", true},
        {"/a/b", "/a/b", false},
        {"/a/bc", "/a/b", false},
        {"/a/b", "/a/b/c", false},
        {"/a/b/../b/c", "/a/b", true},
        {"/a/./b/c", "/a/b/", true},
        {"/a/b/../c", "/a/b", false},
        {"/a/B/c", "/a/b", false},
        {root + "/link/inner", root + "/real", true},
        {root + "/real/inner/new.zip", root + "/link", true},
        {root + "/link", root + "/real", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDescendant(QUrl::fromLocalFile(c.url), QUrl::fromLocalFile(c.ancestor)), c.inside)
            << c.url.toStdString() << " in " << c.ancestor.toStdString();
}

TEST(QNPasswordManager, ImportWithoutLegacyFoldersAddsAndRemovesNothing) {
    const QString support = platform::Paths::applicationSupport();
    // A neighbouring folder that the import has no business with, checked at the end to be still
    // there.
    QDir().mkpath(support + QStringLiteral("/Other"));
    QNPasswordManager manager(openStack());
    manager.migratePasswordNote();
    EXPECT_TRUE(manager.retrievePasswordNotes().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(legacyFolder("Dorvel")));
    EXPECT_FALSE(QFileInfo::exists(legacyFolder("Braxen")));
    EXPECT_TRUE(QFileInfo::exists(support + QStringLiteral("/Other")));
}

TEST(QNPasswordManager, ImportAddsEachNewPasswordOnceAndRemovesTheFolders) {
    // From these five rows "shared" and "Dorvel only" are added: "held" is in the book already,
    // and the empty and NULL passwords are passed over. The second folder then adds "Braxen only"
    // once and "SHARED", which differs in case, making five notes with "held".
    makeLegacyStore(legacyFolder("Dorvel"), {QStringLiteral("held"), QStringLiteral("shared"), QString(),
                                             std::nullopt, QStringLiteral("Dorvel only")});
    makeLegacyStore(legacyFolder("Braxen"), {QStringLiteral("shared"), QStringLiteral("Braxen only"),
                                             QStringLiteral("SHARED"), QStringLiteral("Braxen only")});
    const auto stack = openStack();
    stack->backgroundContext().insert<PassowrdNote>()->setPassword(QStringLiteral("held"));
    ASSERT_TRUE(stack->saveContext());

    QNPasswordManager manager(stack);
    manager.migratePasswordNote();
    EXPECT_EQ(QNPasswordManager(openStack()).retrievePasswordNotes(),
              (QStringList{"held", "shared", "Dorvel only", "Braxen only", "SHARED"}));
    EXPECT_FALSE(QFileInfo::exists(legacyFolder("Dorvel")));
    EXPECT_FALSE(QFileInfo::exists(legacyFolder("Braxen")));

    manager.migratePasswordNote(); // the next launch finds nothing more to do
    EXPECT_EQ(manager.retrievePasswordNotes().size(), 5);
}

// A store without the notes table counts as an empty book, so its folder goes. Only a store that
// cannot be read at all keeps its folder, since it may still hold passwords.
TEST(QNPasswordManager, ImportKeepsOnlyTheFoldersWhoseBookCouldNotBeRead) {
    const struct {
        const char* name;
        const char* store; // "missing", "no table", "garbage" or "readable"
        bool kept;
    } cases[] = {
        {"Braxen", "missing", false},
        {"Dorvel", "no table", false},
        {"Braxen", "garbage", true},
        {"Dorvel", "readable", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with store " + c.store);
        const QString folder = legacyFolder(c.name);
        QDir().mkpath(folder);
        writeFile(folder + QStringLiteral("/other file"), "kept with the folder");
        const QString kind = QString::fromUtf8(c.store);
        if (kind == QLatin1String("no table"))
            makeLegacyStore(folder, {}, false);
        else if (kind == QLatin1String("garbage"))
            writeFile(folder + QStringLiteral("/PasswordItems.sqlite"), QByteArray(4096, 'x'));
        else if (kind == QLatin1String("readable"))
            makeLegacyStore(folder, {QStringLiteral("from %1").arg(QLatin1String(c.name))});

        QNPasswordManager manager(openStack());
        manager.migratePasswordNote();
        EXPECT_EQ(QFileInfo::exists(folder), c.kept);
        if (c.kept) {
            EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/PasswordItems.sqlite")));
        }
        if (kind == QLatin1String("missing")) {
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/PasswordItems.sqlite")))
                << "no empty store made in passing";
        }
        // Two names serve four cases, so a folder that was kept must be cleared before its name is
        // used again.
        QDir(folder).removeRecursively();
    }
    // The book is not reset between the cases, so this also shows that the other three added
    // nothing.
    EXPECT_EQ(QNPasswordManager(openStack()).retrievePasswordNotes(),
              QStringList{QStringLiteral("from Dorvel")});
}

TEST(QNPasswordManager, ImportKeepsTheFoldersWhenThePasswordsCannotBeSaved) {
    ASSERT_TRUE(TestSession::instance().startKeyring());
    makeLegacyStore(legacyFolder("Dorvel"), {QStringLiteral("shared"), QStringLiteral("dorvel")});
    makeLegacyStore(legacyFolder("Braxen"), {QStringLiteral("shared")});
    // Locked before the manager opens the book, so the old notes can be read but not sealed and
    // saved.
    ASSERT_TRUE(TestSession::instance().lockKeyring());
    {
        QNPasswordManager manager(openStack(std::make_shared<const platform::Keychain>(
            platform::Keychain::Options{{}, std::chrono::milliseconds(3000)})));
        testing::internal::CaptureStdout();
        manager.migratePasswordNote();
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.find("shared"), std::string::npos) << "no password on standard output";
        EXPECT_EQ(printed.find("dorvel"), std::string::npos);
    }
    // Both folders must stay whole, because they still hold the sole copies of these passwords.
    EXPECT_TRUE(QFileInfo::exists(legacyFolder("Dorvel") + QStringLiteral("/PasswordItems.sqlite")));
    EXPECT_TRUE(QFileInfo::exists(legacyFolder("Braxen") + QStringLiteral("/PasswordItems.sqlite")));
    EXPECT_EQ(rowCount("ZPASSOWRDNOTE"), 0);

    // Once the keyring is open again, the next launch imports and removes them.
    TestSession::instance().stopKeyring();
    ASSERT_TRUE(TestSession::instance().startKeyring());
    QNPasswordManager manager(openStack());
    manager.migratePasswordNote();
    // The failed attempt left no rows behind, so the repeated import adds each password once.
    EXPECT_EQ(manager.retrievePasswordNotes(), (QStringList{"shared", "dorvel"}));
    EXPECT_FALSE(QFileInfo::exists(legacyFolder("Dorvel")));
    EXPECT_FALSE(QFileInfo::exists(legacyFolder("Braxen")));
}

TEST(QNPasswordManager, RemovingALegacyFolderFollowsNoLink) {
    const QString outside = TestSession::instance().makeFolder(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/precious.txt"), "must survive");
    makeLegacyStore(legacyFolder("Braxen"), {QStringLiteral("linked")});
    QDir().mkpath(legacyFolder("Braxen") + QStringLiteral("/sub"));
    // One link lies inside a folder to be removed, and the next line makes the other old folder
    // itself a link. In both cases the link may go, but its target must not be emptied.
    ASSERT_TRUE(QFile::link(outside, legacyFolder("Braxen") + QStringLiteral("/sub/link")));
    ASSERT_TRUE(QFile::link(outside, legacyFolder("Dorvel")));

    QNPasswordManager manager(openStack());
    manager.migratePasswordNote();
    EXPECT_EQ(manager.retrievePasswordNotes(), QStringList{QStringLiteral("linked")});
    EXPECT_FALSE(QFileInfo::exists(legacyFolder("Braxen")));
    // Asks about the link itself, since QFileInfo::exists() follows a link and reports on its
    // target.
    EXPECT_FALSE(QFileInfo(legacyFolder("Dorvel")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/precious.txt")));
}

TEST(QNPasswordManager, ADismissedPromptIsNotShownAgainAtTheNextLaunchButAtAWriteOrADayLater) {
    ASSERT_TRUE(TestSession::instance().startKeyring());
    makeLegacyStore(legacyFolder("Dorvel"), {QStringLiteral("first"), QStringLiteral("second")});
    ASSERT_TRUE(TestSession::instance().lockKeyring());
    KeyringPrompter prompter(KeyringPrompter::Answer::Dismiss);
    const auto keychain = std::make_shared<const platform::Keychain>(
        platform::Keychain::Options{{}, std::chrono::milliseconds(10000)});
    // Opens a new stack and manager each time, as a restart would. The memory of a dismissed
    // prompt must therefore outlast both objects.
    const auto launch = [&] { QNPasswordManager(openStack(keychain)).migratePasswordNoteAtLaunch(); };

    launch();
    const int first = prompter.prompts();
    // The old store holds two notes, yet the user is asked once and not for each note.
    EXPECT_EQ(first, 1) << "one prompt for the whole import";
    EXPECT_TRUE(QFileInfo::exists(legacyFolder("Dorvel") + QStringLiteral("/PasswordItems.sqlite")));

    launch();
    EXPECT_EQ(prompter.prompts(), first) << "the next launch must not ask again";
    EXPECT_TRUE(QFileInfo::exists(legacyFolder("Dorvel") + QStringLiteral("/PasswordItems.sqlite")));

    // A write needs the key at once, so it prompts even though the dismissal is recent: the count
    // goes from 1 to 2.
    QNPasswordManager(openStack(keychain)).insertCompressPasswordWithPassword(QStringLiteral("written"));
    EXPECT_EQ(prompter.prompts(), first + 1) << "a write of the book asks again";

    // Moves the recorded time of failure 25 hours back, just past a day, in place of waiting. The
    // next launch then makes the third prompt.
    QNDefaults::set(QDateTime::currentDateTimeUtc().addSecs(-25 * 60 * 60),
                    passwords::SealingKey::failedAtKey);
    launch();
    EXPECT_EQ(prompter.prompts(), first + 2) << "a launch a day later asks again";
    // This prompt was dismissed too, so nothing could be saved and the old store must still be
    // there.
    EXPECT_TRUE(QFileInfo::exists(legacyFolder("Dorvel") + QStringLiteral("/PasswordItems.sqlite")));
}
