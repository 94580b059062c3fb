/*
 * Exercises a settings store backed by a property list file, mostly by writing through one object
 * and reading through a second one, or straight from the file, so that memory cannot hide a failed
 * save. Further tests damage the file, lock its folder, kill writers in mid-save and write from
 * several threads. An unreadable file is expected to be kept, either under another name or
 * untouched in place.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/PropertyListFile.h"
#include "tests/support/NoFileOverride.h"
#include "tests/support/TestSession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// The damaged-file test calls this once per round and expects exactly one set-aside file each
// time, so a call has to give a folder free of earlier leftovers.
QString settingsPath() {
    return TestSession::instance().makeFolder(QStringLiteral("settings")) +
           QStringLiteral("/com.qn.Braxen.plist");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList setAsideFiles(const QString& path) {
    return QDir(QFileInfo(path).absolutePath())
        .entryList({QFileInfo(path).fileName() + QStringLiteral(".damaged-*")});
}

} // namespace

TEST(UserDefaults, StandardLiesInTheConfigHome) {
    EXPECT_EQ(UserDefaults::standard().path(),
              TestSession::instance().home() + QStringLiteral("/.config/com.qn.Braxen.plist"));
}

TEST(UserDefaults, EveryKindSurvivesAReopen) {
    const QString path = settingsPath();
    const QDateTime date =
        QDateTime::fromString(QStringLiteral("2024-02-29T13:14:15.250Z"), Qt::ISODateWithMs);
    // 1 << 40 does not fit in 32 bits, the date carries milliseconds, and the byte array gets an
    // explicit length because it starts with a zero byte.
    const QVariantMap values{
        {QStringLiteral("bool"), true},
        {QStringLiteral("integer"), qint64(-5)},
        {QStringLiteral("large"), qint64(1) << 40},
        {QStringLiteral("double"), 2.5},
        {QStringLiteral("string"), QStringLiteral("Größe 压缩")},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("date"), date},
        {QStringLiteral("array"), QVariantList{1, QStringLiteral("two")}},
        {QStringLiteral("dictionary"), QVariantMap{{QStringLiteral("inner"), false}}},
    };
    {
        UserDefaults defaults(path);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ASSERT_TRUE(defaults.set(it.key(), it.value())) << it.key().toStdString();
        // A QUrl has no counterpart among the property list kinds, so set() refuses it and the key
        // must be absent after reopening.
        EXPECT_FALSE(defaults.set(QStringLiteral("url"), QUrl(QStringLiteral("file:///tmp"))));
    }
    UserDefaults reopened(path);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant read = reopened.object(it.key());
        EXPECT_EQ(read, it.value()) << it.key().toStdString() << " read as " << read.metaType().name();
    }
    // QVariant compares numbers by value across types, so -5 read as a double would pass the loop
    // above; the type is checked on its own.
    EXPECT_EQ(reopened.object(QStringLiteral("integer")).typeId(), QMetaType::LongLong);
    EXPECT_FALSE(reopened.object(QStringLiteral("url")).isValid());
    EXPECT_EQ(reopened.dictionaryRepresentation().size(), values.size());
}

TEST(UserDefaults, RegisteredValuesAnswerOnlyForAbsentKeysAndAreNeverWritten) {
    const QString path = settingsPath();
    {
        UserDefaults defaults(path);
        defaults.registerDefaults({{QStringLiteral("MaximumTasks"), 4}, {QStringLiteral("Stored"), 1}});
        EXPECT_EQ(defaults.object(QStringLiteral("MaximumTasks")), QVariant(qint64(4)));
        // Stored has two values now: the 9 set here hides the registered 1, and remove() takes
        // away only the 9.
        defaults.set(QStringLiteral("Stored"), 9);
        EXPECT_EQ(defaults.object(QStringLiteral("Stored")), QVariant(qint64(9)));
        defaults.remove(QStringLiteral("Stored"));
        EXPECT_EQ(defaults.object(QStringLiteral("Stored")), QVariant(qint64(1)))
            << "removal uncovers the registered value";
        defaults.set(QStringLiteral("Other"), true);
    }
    // Read without UserDefaults, so the registered values cannot mix in; Other is the one key that
    // was set and not removed.
    const auto onDisk = PropertyListFile::read(path);
    ASSERT_EQ(onDisk.status, PropertyListFile::Status::Read);
    EXPECT_EQ(onDisk.values, (QVariantMap{{QStringLiteral("Other"), true}}));
}

TEST(UserDefaults, ADamagedFileIsSetAsideAndKept) {
    // An existing file of zero bytes counts as damaged too, and so does well-formed XML whose root
    // is an array.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", QByteArray("\x89PNG not settings at all")},
        {"empty", QByteArray()},
        {"truncated binary", QByteArray("bplist00\xd1\x01\x02", 11)},
        {"root is no dictionary",
         QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>")},
        {"unterminated xml", QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = settingsPath();
        writeBytes(path, c.bytes);
        UserDefaults defaults(path);
        EXPECT_TRUE(defaults.dictionaryRepresentation().isEmpty());
        ASSERT_TRUE(defaults.set(QStringLiteral("After"), 1));
        const QStringList aside = setAsideFiles(path);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(path).absolutePath() + QLatin1Char('/') + aside.front());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
        EXPECT_EQ(UserDefaults(path).object(QStringLiteral("After")), QVariant(qint64(1)));
    }
}

TEST(UserDefaults, ADamagedFileThatCannotBeSetAsideIsNeverOverwritten) {
    const QString path = settingsPath();
    const QByteArray damaged("not a property list");
    writeBytes(path, damaged);
    const QString folder = QFileInfo(path).absolutePath();
    // Without write permission on the folder no entry in it can be created, renamed or deleted,
    // though the file itself can still be read.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        const NoFileOverride obeyPermissions;
        UserDefaults defaults(path);
        defaults.set(QStringLiteral("Key"), 1);
        EXPECT_EQ(defaults.object(QStringLiteral("Key")), QVariant(qint64(1)))
            << "the value lives on in memory";
        EXPECT_FALSE(defaults.synchronize());
    }
    // Permission comes back only after the block, so the store's destructor has also met the
    // locked folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

TEST(UserDefaults, AKillDuringAWriteLeavesTheOldOrTheNewSettings) {
    const QString path = settingsPath();
    // Large values make each write take long enough for the kill to land inside one.
    const QByteArray blob(2 * 1024 * 1024, 'x');
    { UserDefaults(path).set(QStringLiteral("counter"), 0); }
    // The counter is stored beforehand, so it has to be present after each round, even if the kill
    // comes before the child's first save.
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this branch: its loop has no end but the signal, so it cannot run
        // on into the rest of the test.
        if (child == 0) {
            UserDefaults defaults(path);
            for (qint64 i = 1;; ++i) {
                defaults.set(QStringLiteral("blob"), blob);
                defaults.set(QStringLiteral("counter"), i);
            }
        }
        // The delay grows from 3 ms to 47 ms over the twelve rounds, so the kills strike at
        // different points of the writing.
        usleep(useconds_t(3000 + round * 4000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // Reading the file directly shows it as the kill left it; opening a store would set a
        // damaged file aside first.
        const auto contents = PropertyListFile::read(path);
        ASSERT_EQ(contents.status, PropertyListFile::Status::Read) << "round " << round;
        // Each child counts from 1 again, so the number itself proves little; presence and type
        // are what is checked.
        EXPECT_EQ(contents.values.value(QStringLiteral("counter")).typeId(), QMetaType::LongLong);
    }
    EXPECT_TRUE(setAsideFiles(path).isEmpty());

    // What the killed writers left behind goes once it is clearly nobody's.
    QDir folder(QFileInfo(path).absolutePath());
    // The leading dot makes these names hidden, so the listing needs QDir::Hidden to find them.
    const QStringList pattern{QStringLiteral(".com.qn.Braxen.plist.??????")};
    const QDir::Filters hidden = QDir::Files | QDir::Hidden;
    for (const QString& name : folder.entryList(pattern, hidden)) {
        QFile leftover(folder.filePath(name));
        ASSERT_TRUE(leftover.open(QIODevice::ReadWrite));
        // Backdating by two minutes takes the place of waiting. With no leftovers the loop does
        // nothing and the checks below still apply.
        leftover.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime);
    }
    UserDefaults reopened(path);
    EXPECT_EQ(folder.entryList(pattern, hidden), QStringList());
    EXPECT_EQ(reopened.object(QStringLiteral("counter")).typeId(), QMetaType::LongLong);
}

TEST(UserDefaults, WritersOnSeveralThreadsLoseNothing) {
    const QString path = settingsPath();
    UserDefaults defaults(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is copied because the loop changes it while threads run; the store is
        // shared by reference.
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 25; ++i) {
                const QString key = QStringLiteral("k%1-%2").arg(t).arg(i);
                defaults.set(key, i);
                EXPECT_EQ(defaults.object(key), QVariant(qint64(i)));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Four threads with 25 distinct keys each make 100, counted from disk by a new object.
    EXPECT_EQ(UserDefaults(path).dictionaryRepresentation().size(), 100);
}

TEST(UserDefaults, TheSameValueIsNotRewrittenButAChangeOfKindIs) {
    const QString path = settingsPath();
    UserDefaults defaults(path);
    defaults.set(QStringLiteral("List"), QVariantList{5});
    struct stat before {};
    // A file written anew and renamed into place has another inode number, so an equal one shows
    // that no such save took place.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    defaults.set(QStringLiteral("List"), QVariantList{5});
    struct stat same {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino) << "an unchanged value rewrote the file";
    // 5 and 5.0 are equal as QVariants, so comparing by value alone would drop this write and
    // leave an integer on disk.
    defaults.set(QStringLiteral("List"), QVariantList{5.0});
    EXPECT_EQ(UserDefaults(path).object(QStringLiteral("List")).toList().value(0).typeId(),
              QMetaType::Double);
}
