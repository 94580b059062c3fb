/*
 * Tests the SQLite password book from ordinary lookups through to lost keys, killed writers and
 * damaged files. Most tests queue records in a stack's background context, write them with
 * saveContext() and then look again through a newly opened stack or with SQLite itself, so that
 * the file is judged and not just the objects in memory. The passwords are sealed with a key held
 * in the keychain, which is why several tests lock the keyring or delete its file between two
 * openings. All stacks work on the one file at storePath(), so tests that run several cases clear
 * it before each case.
 */
#include "app/Common/Passwords/QNCoreDataStack.h"

#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Passwords/SealingKey.h"
#include "app/Common/Support/AppLogger.h"
#include "platform/core/Keychain.h"
#include "platform/core/Paths.h"
#include "tests/app/Common/Passwords/PasswordTestSupport.h"
#include "tests/support/TestSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using namespace passwordtests;

namespace {

// Returns the record while it is still unsaved, so a caller can set further values, such as the
// date, before saveContext().
std::shared_ptr<PasswordItem> addItem(QNCoreDataStack& stack, const QString& name, qint64 size,
                                      const QString& password) {
    auto item = stack.insertPasswordItem();
    item->setFileName(name);
    item->setSize(size);
    item->setPassword(password);
    return item;
}

// Works for record types whose setPassword takes an optional string. Passing std::nullopt gives a
// record without a password, which is not the same as an empty one.
template <class T>
void addObject(QNCoreDataStack& stack, const std::optional<QString>& password) {
    stack.backgroundContext().insert<T>()->setPassword(password);
}

} // namespace

TEST(QNCoreDataStack, FindsItemsByExactNameAndSizeAndListsThemOldestFirst) {
    const auto stack = openStack();
    ASSERT_TRUE(stack);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The records are inserted out of date order: now, a minute earlier, a minute later. A listing
    // in order of insertion would therefore not match the expected one.
    addItem(*stack, QStringLiteral("a.zip"), 1, QStringLiteral("first"))->setLastUpdateDate(now);
    addItem(*stack, QStringLiteral("a.zip"), 2, QStringLiteral("other size"))
        ->setLastUpdateDate(now.addSecs(-60));
    addItem(*stack, QStringLiteral("a.zip"), 1, QStringLiteral("duplicate"))
        ->setLastUpdateDate(now.addSecs(60));
    ASSERT_TRUE(stack->saveContext());

    // The same checks run on the stack that saved and on one newly opened, so objects in memory
    // and rows read from the file must give the same answers.
    for (const auto& open : {stack, openStack()}) {
        const auto found = open->fetchPasswordItem(QStringLiteral("a.zip"), 1);
        ASSERT_TRUE(found);
        // Two records share this name and size. The one returned was inserted first and also has
        // the earlier date.
        EXPECT_EQ(found->password(), QStringLiteral("first")) << "the first of the fetch";
        EXPECT_EQ(open->fetchPasswordItem(QStringLiteral("a.zip"), 2)->password(),
                  QStringLiteral("other size"));
        EXPECT_FALSE(open->fetchPasswordItem(QStringLiteral("a.zip"), 3));
        // Names are compared with their case, so "A.zip" does not find "a.zip".
        EXPECT_FALSE(open->fetchPasswordItem(QStringLiteral("A.zip"), 1));

        QStringList order;
        for (const auto& item : open->fetchAllPasswordItems())
            order.append(*item->password());
        EXPECT_EQ(order, (QStringList{"other size", "first", "duplicate"}));
        EXPECT_EQ(open->fetchAllPasswordItems().front()->lastUpdateDate()->toSecsSinceEpoch(),
                  now.addSecs(-60).toSecsSinceEpoch());
    }
}

TEST(QNCoreDataStack, RecentCompressPasswordsAreTheLastFiveLastFirst) {
    const struct {
        int stored;
        QStringList expected;
    } cases[] = {
        {0, {}},
        {3, {"p2", "p1", "p0"}},
        {5, {"p4", "p3", "p2", "p1", "p0"}},
        {6, {"p5", "p4", "p3", "p2", "p1"}},
        {7, {"p6", "p5", "p4", "p3", "p2"}},
    };
    // The counts 5 and 6 lie on either side of the limit. With 7 stored, p0 to p6, the list runs
    // from p6 down to p2, and p1 and p0 drop out.
    for (const auto& c : cases) {
        // Each case needs an empty book. The stack of the previous case has gone out of scope by
        // now, so the file is no longer held by it.
        QFile::remove(storePath());
        const auto stack = openStack();
        for (int i = 0; i < c.stored; ++i)
            addObject<CompressPassword>(*stack, QStringLiteral("p%1").arg(i));
        ASSERT_TRUE(stack->saveContext());
        QStringList recent;
        for (const auto& each : openStack()->fetchRecentCompressPasswords())
            recent.append(*each->password());
        EXPECT_EQ(recent, c.expected) << c.stored << " stored";
    }
}

TEST(QNCoreDataStack, LookupsByTextAreExactAndPassOverAbsentPasswords) {
    const auto stack = openStack();
    addObject<PassowrdNote>(*stack, std::nullopt);
    addObject<PassowrdNote>(*stack, QStringLiteral("Caf\u00e9"));
    addObject<CompressPassword>(*stack, QStringLiteral("Secret"));
    ASSERT_TRUE(stack->saveContext());

    EXPECT_TRUE(stack->fetchPasswordNote(QStringLiteral("Caf\u00e9")));
    // The near misses differ from the stored text in case, in the accent and in length, so neither
    // a folded nor a prefix comparison would pass.
    EXPECT_FALSE(stack->fetchPasswordNote(QStringLiteral("caf\u00e9")));
    EXPECT_FALSE(stack->fetchPasswordNote(QStringLiteral("Cafe")));
    EXPECT_FALSE(stack->fetchPasswordNote(QStringLiteral("Caf")));
    // A null search text must not match the record whose password is absent.
    EXPECT_FALSE(stack->fetchPasswordNote(QString()));
    EXPECT_TRUE(stack->fetchCompressPassword(QStringLiteral("Secret")));
    EXPECT_FALSE(stack->fetchCompressPassword(QStringLiteral("secret")));
    // Two notes are stored but one is listed, because the note without a password is left out.
    EXPECT_EQ(QNPasswordManager(openStack()).retrievePasswordNotes(),
              QStringList{QStringLiteral("Caf\u00e9")});
}

TEST(QNCoreDataStack, PendingChangesAreSeenBeforeTheSaveAndWrittenOnlyByIt) {
    const auto stack = openStack();
    EXPECT_FALSE(stack->backgroundContext().hasChanges());
    // Saving with nothing pending has to succeed silently, so standard output is captured around
    // the call.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(stack->saveContext());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    addObject<PassowrdNote>(*stack, QStringLiteral("pending"));
    EXPECT_TRUE(stack->fetchPasswordNote(QStringLiteral("pending"))) << "a pending insert is fetched";
    // The fetch above found the note in the context, while SQLite still counts no rows. The row
    // appears with the save.
    EXPECT_EQ(rowCount("ZPASSOWRDNOTE"), 0);
    ASSERT_TRUE(stack->saveContext());
    EXPECT_EQ(rowCount("ZPASSOWRDNOTE"), 1);

    // Deletion by identifier, as the book's editor does it.
    auto& context = stack->backgroundContext();
    const passwords::RecordID id = stack->fetchPasswordNote(QStringLiteral("pending"))->recordID();
    // A removal is pending in the same way: fetches stop returning the note at once, but its row
    // stays in the table until saveContext().
    context.remove(context.find(id));
    EXPECT_FALSE(stack->fetchPasswordNote(QStringLiteral("pending")));
    EXPECT_EQ(rowCount("ZPASSOWRDNOTE"), 1);
    ASSERT_TRUE(stack->saveContext());
    EXPECT_EQ(rowCount("ZPASSOWRDNOTE"), 0);
    // The identifier outlives its record, and looking it up after the deletion gives a null result
    // instead of a stale object.
    EXPECT_FALSE(context.find(id));
}

TEST(QNCoreDataStack, NoPasswordAppearsInTheStoreOrItsJournals) {
    // Distinctive texts, so that finding one in the raw bytes cannot be a coincidence.
    const QString secrets[] = {QStringLiteral("item-secret-7f3a"), QStringLiteral("note-secret-91bc"),
                               QStringLiteral("compress-secret-c0de")};
    {
        const auto stack = openStack();
        addItem(*stack, QStringLiteral("archive.zip"), 10, secrets[0]);
        addObject<PassowrdNote>(*stack, secrets[1]);
        ASSERT_TRUE(stack->saveContext());
        // A second save changes pages the first one wrote.
        addObject<CompressPassword>(*stack, secrets[2]);
        // The new password begins with the old one, so a single search for secrets[0] finds either
        // of them in plain text.
        stack->fetchPasswordItem(QStringLiteral("archive.zip"), 10)
            ->setPassword(secrets[0] + QStringLiteral("-2"));
        ASSERT_TRUE(stack->saveContext());
        // The mask covers the read, write and execute bits of group and others in Qt's permission
        // flags. None of them may be set on the store.
        EXPECT_EQ(QFileInfo(storePath()).permissions() & 0x0077, QFileDevice::Permissions());
        const QByteArray bytes = storeBytes();
        for (const QString& secret : secrets) {
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << secret.toStdString();
            // Also looks for the Base64 form, since a password that was merely encoded would pass
            // the plain search.
            EXPECT_FALSE(bytes.contains(secret.toUtf8().toBase64()));
        }
    }
    const auto reopened = openStack();
    EXPECT_EQ(reopened->fetchPasswordItem(QStringLiteral("archive.zip"), 10)->password(),
              secrets[0] + QStringLiteral("-2"));
    EXPECT_TRUE(reopened->fetchPasswordNote(secrets[1]));
    EXPECT_TRUE(reopened->fetchCompressPassword(secrets[2]));
}

TEST(QNCoreDataStack, PlainValuesOfAnEarlierVersionAreReadAndSealed) {
    // No stack has been opened yet, so the folder must be made before SQLite can create the file
    // in it.
    QDir().mkpath(QFileInfo(storePath()).path());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(storePath()).constData(), &db), SQLITE_OK);
        // Builds the tables by hand with unsealed passwords. Opening a stack first would create
        // the file in its present form and leave nothing old to read.
        ASSERT_EQ(
            sqlite3_exec(
                db,
                "CREATE TABLE ZPASSOWRDNOTE (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
                "ZPASSWORD VARCHAR);"
                "INSERT INTO ZPASSOWRDNOTE (Z_ENT, Z_OPT, ZPASSWORD) VALUES (2, 1, 'old-plain-4d21');"
                "CREATE TABLE ZPASSWORDITEM (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, "
                "ZSIZE INTEGER, ZLASTUPDATEDATE TIMESTAMP, ZFILENAME VARCHAR, ZMD5 VARCHAR, "
                "ZPASSWORD VARCHAR, ZTYPE VARCHAR);"
                "INSERT INTO ZPASSWORDITEM (Z_ENT, Z_OPT, ZSIZE, ZLASTUPDATEDATE, ZFILENAME, ZPASSWORD) "
                "VALUES (3, 1, 42, 0, 'old.rar', 'old-item-88e0');",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    // Proves that the search finds the plain text before sealing, without which the negative
    // checks at the end would mean little.
    ASSERT_TRUE(storeBytes().contains("old-plain-4d21"));

    const auto stack = openStack();
    EXPECT_TRUE(stack->fetchPasswordNote(QStringLiteral("old-plain-4d21")));
    const auto item = stack->fetchPasswordItem(QStringLiteral("old.rar"), 42);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->password(), QStringLiteral("old-item-88e0"));
    // The date column holds 0, and Core Data timestamps count seconds from the start of 2001 in
    // UTC.
    EXPECT_EQ(item->lastUpdateDate(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // The test never calls saveContext(), so the sealing must come from opening or reading the
    // book. The search covers raw file bytes, so old text left in unused space would fail it too.
    EXPECT_FALSE(storeBytes().contains("old-plain-4d21"));
    EXPECT_FALSE(storeBytes().contains("old-item-88e0"));
}

TEST(QNCoreDataStack, UnreadablePasswordsAreSkippedKeptAndNeverReplacedByANewKey) {
    ASSERT_TRUE(TestSession::instance().startKeyring());
    {
        const auto stack = openStack();
        addObject<PassowrdNote>(*stack, QStringLiteral("kept-5e6f"));
        ASSERT_TRUE(stack->saveContext());
    }
    // Locked after the first stack has saved, so the file holds a sealed note whose key is now out
    // of reach.
    ASSERT_TRUE(TestSession::instance().lockKeyring());
    {
        const auto stack = openStack(std::make_shared<const platform::Keychain>(
            platform::Keychain::Options{{}, std::chrono::milliseconds(3000)}));
        QNPasswordManager manager(stack);
        EXPECT_TRUE(manager.retrievePasswordNotes().isEmpty());
        testing::internal::CaptureStdout();
        // Recording a password needs the key to seal it. Without the key the save must fail with a
        // printed error, and neither that message nor the file may show the password.
        manager.updatePasswordWithUrl(QUrl::fromLocalFile(QStringLiteral("/x/new.zip")),
                                      QStringLiteral("new.zip"), 5, QStringLiteral("unsaved-0b1d"));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("Save error "), std::string::npos);
        EXPECT_EQ(printed.find("unsaved-0b1d"), std::string::npos);
        EXPECT_FALSE(storeBytes().contains("unsaved-0b1d")) << "never written in plain";
        // The unreadable note keeps its row, and the refused item adds none.
        EXPECT_EQ(rowCount("ZPASSOWRDNOTE"), 1);
        EXPECT_EQ(rowCount("ZPASSWORDITEM"), 0);
    }
    // The same keyring, unlocked again at the next login: the old key still opens the book.
    TestSession::instance().stopKeyring();
    ASSERT_TRUE(TestSession::instance().startKeyring());
    // Reading the note again shows that the failed save did not put a new key in place of the one
    // that sealed it.
    EXPECT_EQ(QNPasswordManager(openStack()).retrievePasswordNotes(),
              QStringList{QStringLiteral("kept-5e6f")});
}

TEST(QNCoreDataStack, PasswordsUnderALostKeyStayInTheFile) {
    {
        const auto stack = openStack();
        addObject<PassowrdNote>(*stack, QStringLiteral("lost"));
        ASSERT_TRUE(stack->saveContext());
    }
    // No keyring was started, so the key lies in the keychain's own file, and removing that folder
    // loses it for good.
    ASSERT_TRUE(QDir(platform::Paths::applicationData() + QStringLiteral("/Keychain")).removeRecursively());
    const auto stack = openStack();
    QNPasswordManager manager(stack);
    EXPECT_TRUE(manager.retrievePasswordNotes().isEmpty());
    addObject<PassowrdNote>(*stack, QStringLiteral("new"));
    ASSERT_TRUE(stack->saveContext()) << "a missing key is made anew";
    // Lists the new note alone, though the table has two rows: the one under the lost key cannot
    // be opened but is not deleted.
    EXPECT_EQ(manager.retrievePasswordNotes(), QStringList{QStringLiteral("new")});
    EXPECT_EQ(rowCount("ZPASSOWRDNOTE"), 2);
}

TEST(QNCoreDataStack, AccessFromManyThreadsIsSerialised) {
    const auto stack = openStack();
    QNPasswordManager manager(stack);
    std::vector<std::thread> threads;
    // The threads all use the same 20 names, sizes and compression passwords. The 160 rounds must
    // therefore end in 20 rows per table; if two threads could look up and insert at the same
    // time, duplicates would push the counts above that.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                manager.updatePasswordWithUrl(QUrl::fromLocalFile(QStringLiteral("/a/%1.zip").arg(i)),
                                              QStringLiteral("%1.zip").arg(i), i,
                                              QStringLiteral("pw%1").arg(t));
                manager.insertCompressPasswordWithPassword(QStringLiteral("c%1").arg(i));
                manager.retrievePasswords();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(stack->fetchAllPasswordItems().size(), 20u);
    EXPECT_EQ(rowCount("ZPASSWORDITEM"), 20);
    EXPECT_EQ(rowCount("ZCOMPRESSPASSWORD"), 20);
}

// Run by the next test in a child process in the parent's home: saves batches of notes, one
// transaction each, until it is killed.
TEST(QNCoreDataStackChild, DISABLED_SavesBatchesUntilKilled) {
    // The loop below has no end. This check stops the test at once when somebody runs the disabled
    // tests directly, without the variable that the parent sets.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("BRAXEN_TEST_SHARED_SESSION"));
    const auto stack = openStack();
    ASSERT_TRUE(stack);
    for (int batch = 0;; ++batch) {
        for (int i = 0; i < 50; ++i)
            addObject<PassowrdNote>(*stack, QStringLiteral("b%1-%2").arg(batch).arg(i));
        ASSERT_TRUE(stack->saveContext());
        // Printed after the save has succeeded, so each line the parent counts stands for a whole
        // batch written.
        std::printf("saved %d\n", batch);
        // Standard output to a pipe is buffered in blocks, so without the flush the parent would
        // wait for lines that are still held in this process.
        std::fflush(stdout);
    }
}

TEST(QNCoreDataStack, KillingAWriterLeavesWholeSaves) {
    // The file and the keychain's key exist before the writer starts.
    const auto stack = openStack();
    addObject<PassowrdNote>(*stack, QStringLiteral("seed"));
    ASSERT_TRUE(stack->saveContext());

    for (int round = 0; round < 4; ++round) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BRAXEN_TEST_SHARED_SESSION"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // Starts this same test program again, with a filter that selects the writer alone.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=QNCoreDataStackChild.DISABLED_SavesBatchesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted());
        // Killed after a few saves, at a moment that varies by round, most likely inside one.
        QByteArray printed;
        // Waits for two lines in the first round and five in the last. The wait also ends when the
        // child exits or stays silent for 20 seconds, and the assertion after the kill then
        // reports too few lines.
        while (printed.count("saved") < 2 + round && child.waitForReadyRead(20000))
            printed += child.readAllStandardOutput();
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * round));
        // On Unix this sends SIGKILL, so the child gets no chance to finish or roll back its
        // transaction.
        child.kill();
        child.waitForFinished();
        ASSERT_GE(printed.count("saved"), 2 + round);
        EXPECT_FALSE(printed.contains("b0-")) << "no password on standard output";
    }

    // A killed save may leave its journal behind; neither it nor the file holds a password.
    const QByteArray bytes = storeBytes();
    EXPECT_FALSE(bytes.contains("b0-0")) << "plain password in the store or its journal";
    EXPECT_FALSE(bytes.contains("seed"));

    const auto reopened = openStack();
    const QStringList notes = QNPasswordManager(reopened).retrievePasswordNotes();
    // The seed is one note and each whole save adds 50, so 151 or 401 notes would be right. A save
    // cut off after 30 notes would leave a remainder of 30.
    EXPECT_EQ((notes.size() - 1) % 50, 0) << notes.size() << " notes";
    // The list skips notes that cannot be unsealed, so equal counts mean that all rows open with
    // the key.
    EXPECT_EQ(notes.size(), rowCount("ZPASSOWRDNOTE")) << "every row opens";
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(storePath()).constData(), &db);
    sqlite3_stmt* check = nullptr;
    // SQLite answers this check with a single row reading "ok" when it finds nothing wrong.
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);
}

TEST(QNCoreDataStack, ADamagedStoreIsSetAsideAndTheBookStartsAfreshUnderTheSameKey) {
    QByteArray noise(8192, Qt::Uninitialized);
    // The fixed seed gives the same bytes in every run. The range is counted in 32-bit words, so
    // 8192 bytes make 2048 of them.
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"random bytes, with a journal",
         [&] {
             writeFile(storePath(), noise);
             writeFile(storePath() + QStringLiteral("-journal"), noise.left(512));
         }},
        // An earlier version's table of the same name without the columns read and written here.
        {"a schema that cannot be read", [] { makeLegacyStore(QFileInfo(storePath()).path(), {}, false); }},
    };
    const QDir folder(QFileInfo(storePath()).path());
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // The pattern also matches files set aside by the previous case, which would otherwise be
        // counted as this case's.
        for (const QString& name : folder.entryList({QStringLiteral("PasswordItems.sqlite*")}, QDir::Files))
            QFile::remove(folder.filePath(name));
        {
            // A healthy book is saved first so that a sealing key exists, whose survival can be
            // checked at the end.
            const auto before = openStack();
            ASSERT_TRUE(before);
            addObject<PassowrdNote>(*before, QStringLiteral("kept"));
            ASSERT_TRUE(before->saveContext());
        }
        const platform::Keychain::Lookup key =
            platform::Keychain().lookup(passwords::SealingKey::service, passwords::SealingKey::account);
        ASSERT_EQ(key.status, platform::Keychain::Status::Found);
        // The healthy file has to go before the damage is done, as the second case builds a new
        // database at the same path.
        QFile::remove(storePath());
        each.damage();
        // Taken before the next opening, because that opening moves the damaged files away.
        const QByteArray damaged = storeBytes();

        const auto stack = openStack();
        ASSERT_TRUE(stack);
        EXPECT_TRUE(QNPasswordManager(stack).retrievePasswordNotes().isEmpty());
        addObject<PassowrdNote>(*stack, QStringLiteral("new"));
        ASSERT_TRUE(stack->saveContext());
        EXPECT_EQ(QNPasswordManager(openStack()).retrievePasswordNotes(), QStringList{QStringLiteral("new")});

        // The damaged file and its journal lie beside, as they were.
        const QStringList aside =
            folder.entryList({QStringLiteral("PasswordItems.sqlite.damaged-*")}, QDir::Files);
        ASSERT_FALSE(aside.isEmpty());
        // The files are joined in the listing's name order and compared byte for byte, so that
        // order must agree with the one storeBytes() uses.
        QByteArray kept;
        for (const QString& name : aside) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            kept += file.readAll();
        }
        EXPECT_EQ(kept, damaged);
        EXPECT_EQ(platform::Keychain()
                      .lookup(passwords::SealingKey::service, passwords::SealingKey::account)
                      .secret,
                  key.secret)
            << "the key of what can still be read is kept";
    }
    // Log lines may still be waiting to be written, so they are flushed before the file is read.
    AppLogger::flush();
    QFile log(appLogFileURL().toLocalFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One message for each of the two cases, which also shows that reopening the fresh book does
    // not report damage again.
    EXPECT_EQ(log.readAll().count("The password store is damaged"), 2);
}

TEST(QNCoreDataStackDeathTest, AStoreThatCannotBeOpenedAtAllStopsTheApplication) {
    // In this style the child process runs the test again from its start, so the steps before
    // EXPECT_EXIT must bear repeating. They do: removing a file fails on a directory, and mkpath()
    // succeeds when the folder exists.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QFile::remove(storePath());
    // A directory at the store's own path cannot be opened as a database.
    ASSERT_TRUE(QDir().mkpath(storePath()));
    EXPECT_EXIT(passwords::PasswordStore::loadOrStop(), testing::KilledBySignal(SIGABRT),
                "^Unresolved error The password store could not be opened: .*, \\{.*path = "
                ".*PasswordItems\\.sqlite;.*\\}");
    // Clears the path again with rmdir(), since QFile::remove() does not delete directories.
    QDir().rmdir(storePath());
}
