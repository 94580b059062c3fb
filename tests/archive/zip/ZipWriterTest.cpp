// Archives written through the library's public interface, read back by unzip, 7zz and
// Python's zip reader.

#include "tests/archive/zip/ZipTestSupport.h"
#include "tests/support/TestSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::int64_t kTime = 1614852000; // 2021-03-04, an even second for DOS times

// Sets access and modification time alike. The link itself is stamped rather than what it points
// to, so this works on a dangling link as well.
void setTime(const QString& path, std::int64_t seconds) {
    const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The target is stored as plain text and need not exist, which is how the dangling link is made.
void makeLink(const QString& target, const QString& path) {
    ASSERT_EQ(symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

/// A tree with the things archives get wrong: spaces and non-ASCII names, an empty folder,
/// an empty file, links (one dangling), modes, a file long enough to be cut in chunks and
/// one that does not compress.
QString makeTree(const QString& parent) {
    const QString root = parent + QStringLiteral("/tree");
    writeFile(root + QStringLiteral("/hello.txt"), "hello\n");
    writeFile(root + QStringLiteral("/with space/b c.txt"), sampleText(3000, 1));
    writeFile(root + QStringLiteral("/grüße/naïve ☃.txt"), sampleText(700, 2));
    writeFile(root + QStringLiteral("/run.sh"), "#!/bin/sh\necho hi\n");
    writeFile(root + QStringLiteral("/empty.txt"), {});
    writeFile(root + QStringLiteral("/big/text.txt"), sampleText(4'700'000, 3));
    writeFile(root + QStringLiteral("/big/noise.bin"), randomBytes(300'000, 4));
    QDir().mkpath(root + QStringLiteral("/empty folder"));
    makeLink(QStringLiteral("hello.txt"), root + QStringLiteral("/link"));
    makeLink(QStringLiteral("no/such/target"), root + QStringLiteral("/dangling"));
    QFile::setPermissions(root + QStringLiteral("/run.sh"), QFile::ReadOwner | QFile::WriteOwner |
                                                                QFile::ExeOwner | QFile::ReadGroup |
                                                                QFile::ExeGroup);
    // chmod sets the exact mode, whereas the mode a new file or folder gets depends on the umask
    // of the process.
    chmod(QFile::encodeName(root + QStringLiteral("/empty folder")).constData(), 0700);
    chmod(QFile::encodeName(root + QStringLiteral("/hello.txt")).constData(), 0640);
    // Times are set last, because creating anything inside a folder changes that folder's own
    // modification time. The empty string at the end stands for the root of the tree.
    for (const char* item :
         {"/hello.txt", "/with space/b c.txt", "/grüße/naïve ☃.txt", "/run.sh", "/empty.txt", "/big/text.txt",
          "/big/noise.bin", "/link", "/dangling", "/empty folder", "/big", "/grüße", "/with space", ""})
        setTime(root + QString::fromUtf8(item), kTime);
    return root;
}

// The archive's base name is taken from desPath, so the two cannot disagree: "/out/Archive.zip"
// gives "Archive". A volume size of 0 asks for one undivided file.
QNLAZipRequest requestFor(const QStringList& sources, const QString& desPath, int level = 5,
                          const QString& password = {}, qint64 volumeSize = 0) {
    QNLAZipRequest request;
    request.sourcePaths = sources;
    request.desPath = desPath;
    request.desName = QFileInfo(desPath).completeBaseName();
    request.pwd = password;
    request.level = level;
    request.volumeSize = volumeSize;
    return request;
}

void expectOk(const Command& command, const QString& what) {
    EXPECT_EQ(command.exitCode, 0) << what.toStdString() << ":\n" << command.output.toStdString();
}

// One way of writing an archive. The name becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct WriteCase {
    const char* name;
    int level;
    const char* password;
    qint64 volumeSize;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class ZipWriteTest : public ::testing::TestWithParam<WriteCase> {};

// Writes a folder and a loose file in one archive, then has independent programs read it. Every
// case goes through the 7zz check; after that, single files and split sets take different paths.
TEST_P(ZipWriteTest, OtherReadersReadWhatWasWritten) {
    const WriteCase c = GetParam();
    const QString work = TestSession::instance().makeFolder(QStringLiteral("work"));
    const QString tree = makeTree(work);
    const QString loose = work + QStringLiteral("/loose file.txt");
    writeFile(loose, sampleText(5000, 9));
    const QString out = TestSession::instance().makeFolder(QStringLiteral("out"));
    const QString desPath = out + QStringLiteral("/Archive.zip");
    const QString password = QString::fromUtf8(c.password);

    const ZipRun run = runZip(requestFor({tree, loose}, desPath, c.level, password, c.volumeSize));
    ASSERT_EQ(run.completions, 1);
    ASSERT_TRUE(run.succeeded);
    EXPECT_FALSE(run.cancelled);
    ASSERT_EQ(run.path, desPath);

    // Progress: unknown while walking, then growing fractions up to the whole.
    ASSERT_GE(run.progress.size(), 3u);
    EXPECT_EQ(run.progress.front(), -1);
    EXPECT_EQ(run.progress.back(), 1.0);
    // The comparison starts with the third value against the second, which leaves out the step
    // from -1 to the first fraction. The size check above guarantees at least one comparison.
    for (std::size_t i = 2; i < run.progress.size(); ++i)
        EXPECT_GE(run.progress[i], run.progress[i - 1]);

    // 7zz takes the password joined to its option, while unzip further down expects it as a
    // separate argument.
    const QStringList pass =
        password.isEmpty() ? QStringList() : QStringList{QStringLiteral("-p") + password};
    expectOk(runCommand(QStringLiteral("7zz"), QStringList{QStringLiteral("t")} << pass << desPath), "7zz t");

    if (c.volumeSize == 0) {
        // The listing includes hidden files, so this also shows that no temporary file stayed
        // behind.
        EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("Archive.zip")});
        const QStringList unzipPass =
            password.isEmpty() ? QStringList() : QStringList{QStringLiteral("-P"), password};
        expectOk(
            runCommand(QStringLiteral("unzip"), QStringList{QStringLiteral("-t")} << unzipPass << desPath),
            "unzip -t");
        QStringList check{zipcheck(), QStringLiteral("archive"), desPath, tree, loose};
        if (!password.isEmpty())
            check << QStringLiteral("--password") << password;
        expectOk(runCommand(QStringLiteral("python3"), check), "zipcheck");
        return;
    }

    // A split set: Archive.z01, Archive.z02, … and Archive.zip last, none above the size.
    const QStringList files = filesIn(out);
    // Three files mean at least two numbered volumes before the final .zip, so the numbering is
    // tested beyond its first step.
    ASSERT_GE(files.size(), 3) << files.join(' ').toStdString();
    for (int i = 0; i < files.size(); ++i) {
        // Index 0 expects Archive.z01, and the last index expects Archive.zip. The listing is
        // sorted by name, and digits sort before letters, so the .zip comes last; the order of the
        // others holds while the numbers have two digits.
        const QString expected = i + 1 == files.size()
                                     ? QStringLiteral("Archive.zip")
                                     : QStringLiteral("Archive.z%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(files[i], expected);
        EXPECT_LE(QFileInfo(out + '/' + files[i]).size(), c.volumeSize) << files[i].toStdString();
    }
    // A split set is unpacked by 7zz first, and the checker then compares the resulting folder
    // with the sources instead of opening the archive.
    const QString extracted = TestSession::instance().makeFolder(QStringLiteral("extracted"));
    expectOk(runCommand(QStringLiteral("7zz"), QStringList{QStringLiteral("x"), QStringLiteral("-y")}
                                                   << pass << (QStringLiteral("-o") + extracted) << desPath),
             "7zz x");
    expectOk(
        runCommand(QStringLiteral("python3"), {zipcheck(), QStringLiteral("tree"), extracted, tree, loose}),
        "zipcheck tree");
}

// The cases cover no compression, several levels, and passwords with and without compression, one
// of them non-ASCII. The 256 KiB volumes are 262,144 bytes, less than the 300,000 random bytes of
// noise.bin, so that entry cannot fit into one volume.
INSTANTIATE_TEST_SUITE_P(Cases, ZipWriteTest,
                         ::testing::Values(WriteCase{"stored", 0, "", 0}, WriteCase{"fastest", 1, "", 0},
                                           WriteCase{"default", 5, "", 0}, WriteCase{"best", 9, "", 0},
                                           WriteCase{"password", 5, "pässwörd", 0},
                                           WriteCase{"storedPassword", 0, "secret", 0},
                                           WriteCase{"volumes", 5, "", 256 * 1024},
                                           WriteCase{"storedVolumesPassword", 0, "secret", 1'000'000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Extracts with the library itself, whose completion comes on the main thread.
std::optional<QString> extractWithLibrary(const QString& archive, const QString& desDir,
                                          const QString& password) {
    QNLAUnarchiveRequest request;
    request.archivePath = archive;
    request.desDir = desDir;
    if (!password.isEmpty())
        request.pwd = password;
    // These locals need no lock: the handler runs on this same thread, from inside processEvents
    // below.
    bool done = false;
    std::optional<QString> result;
    QNLAUnarchiveHandlers handlers;
    handlers.compelete = [&](bool succeeded, bool, std::optional<QString> path, QNLABaseWrapper&) {
        done = true;
        if (succeeded)
            result = std::move(path);
    };
    QNLAWrapper::create()->unarchiveFile(std::move(request), std::move(handlers));
    QElapsedTimer timer;
    timer.start();
    // The completion is delivered through the event loop, so merely sleeping here would never see
    // it. The loop gives up after 60 seconds.
    while (!done && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(done) << "no completion";
    // Empty both after a failed extraction and after a timeout; the expectation above tells the
    // two apart.
    return result;
}

// Closes the circle with the library's own reader, once for a plain archive and once for an
// encrypted, split one. The extracted folders are compared with the source tree by the external
// checker.
TEST(ZipWriter, TheLibrarysOwnExtractionReadsWhatItWrote) {
    const QString work = TestSession::instance().makeFolder(QStringLiteral("work"));
    const QString tree = makeTree(work);
    struct Case {
        const char* name;
        int level;
        const char* password;
        qint64 volumeSize;
    };
    const Case cases[] = {{"plain", 5, "", 0}, {"volumesPassword", 1, "pässwörd", 256 * 1024}};
    // All archives first, then all extractions: the race checker loses track of the test's
    // own locks once the worker program has been spawned, so no compression follows one.
    std::vector<QString> archives;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = TestSession::instance().makeFolder(QStringLiteral("out-") + c.name);
        const ZipRun run = runZip(requestFor({tree}, out + QStringLiteral("/Archive.zip"), c.level,
                                             QString::fromUtf8(c.password), c.volumeSize));
        ASSERT_TRUE(run.succeeded);
        archives.push_back(*run.path);
    }
    // archives[i] belongs to cases[i]: the loop above adds one path per case, or the test ends at
    // its assertion.
    for (std::size_t i = 0; i < archives.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString extracted =
            TestSession::instance().makeFolder(QStringLiteral("extracted-") + cases[i].name);
        const std::optional<QString> result =
            extractWithLibrary(archives[i], extracted, QString::fromUtf8(cases[i].password));
        ASSERT_TRUE(result);
        expectOk(runCommand(QStringLiteral("python3"), {zipcheck(), QStringLiteral("tree"), extracted, tree}),
                 "zipcheck tree");
    }
}

// The destination lies inside the folder being compressed, so the job meets its own growing
// output, and a foreign temporary file, while it reads the sources.
TEST(ZipWriter, LeavesItsOwnOutputOutOfASourceFolderItWritesInto) {
    const QString work = TestSession::instance().makeFolder(QStringLiteral("work"));
    const QString tree = makeTree(work);
    // Another job's temporary file, and the would-be volumes of this one.
    writeFile(tree + QStringLiteral("/.braxen-part-0123456789abcdef-0"), "partial");
    const QString desPath = tree + QStringLiteral("/Archive.zip");

    const ZipRun run = runZip(requestFor({tree}, desPath, 1, {}, 512 * 1024));
    ASSERT_EQ(run.completions, 1);
    ASSERT_TRUE(run.succeeded);
    // Without a numbered volume the test would not cover volume names at all, so the split is
    // confirmed first.
    ASSERT_TRUE(QFileInfo::exists(tree + QStringLiteral("/Archive.z01")));

    // These names are in the source folder but must not be in the archive, so the checker is told
    // to skip them. The prefix "Archive.z" matches the numbered volumes and the final .zip; the
    // temporary file has another prefix and is listed by hand.
    QStringList own{QStringLiteral(".braxen-part-0123456789abcdef-0")};
    for (const QString& name : filesIn(tree))
        if (name.startsWith(QStringLiteral("Archive.z")))
            own << name;
    const QString extracted = TestSession::instance().makeFolder(QStringLiteral("extracted"));
    expectOk(runCommand(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-y"),
                                                QStringLiteral("-o") + extracted, desPath}),
             "7zz x");
    expectOk(
        runCommand(QStringLiteral("python3"),
                   QStringList{zipcheck(), QStringLiteral("tree"), extracted, tree, QStringLiteral("--skip")}
                       << own),
        "zipcheck tree");
}

// Both jobs are given to the same wrapper. The refusal of the second has to arrive through its own
// completion handler, exactly once, without disturbing the first.
TEST(ZipWriter, AWrapperTakesOneJobAndRefusesASecondOnce) {
    const QString work = TestSession::instance().makeFolder(QStringLiteral("work"));
    const QString tree = makeTree(work);
    const QString out = TestSession::instance().makeFolder(QStringLiteral("out"));
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<bool, std::optional<QString>>> completions;
    // Builds a new set of handlers for each job, all appending to the same list, so the list shows
    // how many completions came in total.
    auto handlers = [&] {
        QNLAZipHandlers h;
        h.compelete = [&](bool succeeded, bool, std::optional<QString> path, QNLABaseWrapper&) {
            std::lock_guard lock(mutex);
            completions.emplace_back(succeeded, std::move(path));
            changed.notify_all();
        };
        return h;
    };
    auto wrapper = QNLAWrapper::create();
    wrapper->archiveZipFile(requestFor({tree}, out + QStringLiteral("/First.zip")), handlers());
    wrapper->archiveZipFile(requestFor({tree}, out + QStringLiteral("/Second.zip")), handlers());
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return completions.size() >= 2; }));
    // The mutex is free during the pause, so that a surplus third completion could get in and make
    // the count fail.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    lock.lock();
    ASSERT_EQ(completions.size(), 2u);
    // The refusal may arrive before or after the success. Pairs compare by their first member and
    // false sorts below true, so after sorting the refused job is at index 0.
    std::sort(completions.begin(), completions.end());
    EXPECT_EQ(completions[0], std::make_pair(false, std::optional<QString>()));
    EXPECT_EQ(completions[1],
              std::make_pair(true, std::optional<QString>(out + QStringLiteral("/First.zip"))));
    // Second.zip must not exist, and neither may any hidden leftover.
    EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("First.zip")});
}

TEST(ZipWriter, CompressionsRacingIntoOneFolderAllSucceed) {
    // Each start clears what killed jobs left in the folder; it must never take a running
    // job's fresh temporary for one of those.
    const QString work = TestSession::instance().makeFolder(QStringLiteral("work"));
    const QString tree = makeTree(work);
    const QString out = TestSession::instance().makeFolder(QStringLiteral("out"));
    constexpr int jobs = 8;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> outcomes;
    // Holds every wrapper until the test ends, whatever the order in which the jobs finish.
    std::vector<std::shared_ptr<QNLAWrapper>> wrappers;
    for (int i = 0; i < jobs; ++i) {
        QNLAZipHandlers h;
        h.compelete = [&](bool succeeded, bool, std::optional<QString>, QNLABaseWrapper&) {
            std::lock_guard lock(mutex);
            outcomes.push_back(succeeded);
            changed.notify_all();
        };
        wrappers.push_back(QNLAWrapper::create());
        wrappers.back()->archiveZipFile(requestFor({tree}, out + QStringLiteral("/Race %1.zip").arg(i)), h);
    }
    std::unique_lock lock(mutex);
    // The predicate is checked with the mutex held, the same one the handlers take, so no
    // completion can slip by between the check and the wait.
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(90), [&] { return outcomes.size() >= jobs; }));
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), true), jobs);
    // Eight jobs must leave exactly eight files. Hidden files are counted, so a temporary that was
    // not cleaned up fails this too.
    EXPECT_EQ(filesIn(out).size(), std::size_t(jobs))
        << filesIn(out).join(QStringLiteral(", ")).toStdString();
}

// The classic end record counts entries in 16 bits, up to 65,535. The tree has 1 root, 70 folders
// and 70 * 1000 files, 70,071 entries in all, which only the Zip64 records can express.
TEST(ZipWriter, WritesZip64WhenEntriesPassTheSixteenBitCount) {
    const QString work = TestSession::instance().makeFolder(QStringLiteral("work"));
    const QString root = work + QStringLiteral("/many");
    constexpr int kFolders = 70;
    constexpr int kFiles = 1000;
    for (int d = 0; d < kFolders; ++d) {
        const QByteArray folder = QFile::encodeName(root + QStringLiteral("/d%1").arg(d));
        QDir().mkpath(QString::fromUtf8(folder));
        for (int f = 0; f < kFiles; ++f) {
            const QByteArray path = folder + "/f" + QByteArray::number(f);
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0);
            // Every hundredth file holds its own path and the others are empty, which gives 700
            // files with content and keeps the tree small.
            if (f % 100 == 0) {
                ASSERT_EQ(::write(fd, path.constData(), path.size()), path.size());
            }
            ::close(fd);
        }
    }
    const QString out = TestSession::instance().makeFolder(QStringLiteral("out"));
    const QString desPath = out + QStringLiteral("/Many.zip");
    const ZipRun run = runZip(requestFor({root}, desPath));
    ASSERT_TRUE(run.succeeded);

    expectOk(runCommand(QStringLiteral("unzip"), {QStringLiteral("-tq"), desPath}), "unzip -t");
    // The script prints the number of entries, whether the signature of the Zip64 end record
    // occurs in the last 200 bytes, and the first damaged entry. The backslashes are doubled so
    // that Python, not C++, interprets the escapes.
    const Command count =
        runCommand(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import sys, zipfile\n"
                                   "data = open(sys.argv[1], 'rb').read()\n"
                                   "z = zipfile.ZipFile(sys.argv[1])\n"
                                   "bad = z.testzip()\n"
                                   "print(len(z.infolist()), b'PK\\x06\\x06' in data[-200:], bad)\n"),
                    desPath});
    // The expected line is "70071 True None"; None is what testzip returns when every checksum
    // matches.
    EXPECT_EQ(count.output.trimmed().toStdString(),
              QStringLiteral("%1 True None").arg(1 + kFolders + kFolders * kFiles).toStdString());
}

// Takes away root's power to read whatever it likes, for the threads this thread starts
// from now on, so that a file's permissions bind the job as they bind a user.
void dropFileReadOverride() {
    // Version 3 of this interface describes the capabilities in two 32-bit halves, hence the array
    // of two. A pid of 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
    // Only the effective set loses the two bits. They stay in the permitted set, and that is what
    // lets restoreFileReadOverride turn them on again.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
}

// Makes everything permitted effective again, in both halves. Unlike its counterpart it asserts
// nothing, so a failed system call passes silently.
void restoreFileReadOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) == 0) {
        data[0].effective = data[0].permitted;
        data[1].effective = data[1].permitted;
        syscall(SYS_capset, &header, data);
    }
}

// What unreadable() took away, given back after the job so that the home can be removed.
std::vector<std::pair<QByteArray, mode_t>>& takenAway() {
    // One list for the whole process, because the function that spoils a source and the test body
    // that repairs it have no other state in common.
    static std::vector<std::pair<QByteArray, mode_t>> paths;
    return paths;
}

// The old mode is read before chmod wipes it, and the capabilities are dropped before the trial
// open, which would otherwise succeed for root. Callers must undo both changes once the job is
// done.
QString unreadable(const QString& path) {
    struct stat st {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0);
    // The mask keeps the permission bits and the set-id and sticky bits, and drops the file type
    // that st_mode also carries.
    takenAway().emplace_back(QFile::encodeName(path), st.st_mode & 07777);
    chmod(QFile::encodeName(path).constData(), 0);
    dropFileReadOverride();
    // The test means nothing unless the job's threads are refused too.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    EXPECT_LT(fd, 0) << "still readable: " << path.toStdString();
    if (fd >= 0)
        ::close(fd);
    // An empty string tells the test that there is no extra source to add.
    return {};
}

// One way to make a job fail, together with what the destination folder must hold afterwards.
struct FailCase {
    const char* name;
    qint64 volumeSize;
    // Spoils the sources or the destination; returns the extra source to add, if any.
    std::function<QString(const QString& tree, const QString& out)> spoil;
    // Files in the destination folder that are not the job's and must stay as they were.
    QStringList theirs;
};

void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.name;
}

class ZipFailTest : public ::testing::TestWithParam<FailCase> {};

// Each case spoils something after the tree and the destination exist but before the job starts.
// The job must then report failure once, without a path and without calling it a cancellation, and
// the destination must look as it did before.
TEST_P(ZipFailTest, FailsOnceAndLeavesNothing) {
    const FailCase c = GetParam();
    const QString work = TestSession::instance().makeFolder(QStringLiteral("work"));
    const QString tree = makeTree(work);
    const QString out = TestSession::instance().makeFolder(QStringLiteral("out"));
    QStringList sources{tree};
    if (const QString extra = c.spoil(tree, out); !extra.isEmpty())
        sources << extra;

    const ZipRun run = runZip(requestFor(sources, out + QStringLiteral("/Archive.zip"), 5, {}, c.volumeSize));
    // Permissions come back before any result is checked, so an assertion that ends the test early
    // cannot leave the thread without its capabilities or the tree unreadable.
    restoreFileReadOverride();
    for (const auto& [path, mode] : takenAway())
        chmod(path.constData(), mode);
    EXPECT_EQ(run.completions, 1);
    EXPECT_FALSE(run.succeeded);
    EXPECT_FALSE(run.cancelled);
    EXPECT_FALSE(run.path);
    // The whole listing is compared, so finished volumes, a partial archive or a hidden temporary
    // would each fail the case.
    EXPECT_EQ(filesIn(out), c.theirs);
    for (const QString& name : c.theirs) {
        QFile file(out + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A foreign file must keep its content as well as its name, which shows that it was
        // neither replaced nor truncated.
        EXPECT_EQ(file.readAll(), QByteArray("theirs"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipFailTest,
    ::testing::Values(
        FailCase{"missingSource",
                 0,
                 [](const QString& tree, const QString&) { return tree + "/../no such file"; },
                 {}},
        FailCase{"unreadableFile",
                 0,
                 [](const QString& tree, const QString&) { return unreadable(tree + "/big/noise.bin"); },
                 {}},
        FailCase{"unreadableFolder",
                 256 * 1024,
                 [](const QString& tree, const QString&) { return unreadable(tree + "/with space"); },
                 {}},
        FailCase{"archiveNameTakenMeanwhile",
                 0,
                 [](const QString&, const QString& out) {
                     // The file already occupies the name of the finished archive, so the job has
                     // to fail rather than overwrite it.
                     writeFile(out + "/Archive.zip", "theirs");
                     return QString();
                 },
                 {QStringLiteral("Archive.zip")}},
        FailCase{"volumeNameTakenMeanwhile",
                 256 * 1024,
                 [](const QString&, const QString& out) {
                     // Here the clash is with the second numbered volume, so the final name being
                     // free is not enough. Archive.z01 must not stay behind either, since only
                     // Archive.z02 is allowed in the folder.
                     writeFile(out + "/Archive.z02", "theirs");
                     return QString();
                 },
                 {QStringLiteral("Archive.z02")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Picks the moment of the stop: the job is cancelled at the first progress value for which
// stopWhen returns true.
struct StopCase {
    const char* name;
    std::function<bool(double)> stopWhen;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class ZipStopTest : public ::testing::TestWithParam<StopCase> {};

// Cancels a job that could not finish in time by itself, and checks that it ends quickly, reports
// a cancellation rather than a failure or success, and cleans up after itself.
TEST_P(ZipStopTest, StopsWithinASecondAndLeavesNothing) {
    const QString work = TestSession::instance().makeFolder(QStringLiteral("work"));
    const QString tree = makeTree(work);
    // Sparse: far more work than the test has time for, at no cost in disk.
    const QByteArray huge = QFile::encodeName(tree + QStringLiteral("/huge.bin"));
    const int fd = ::open(huge.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // 64LL << 30 is 64 GiB. Extending a file with ftruncate writes no data, and the hole reads
    // back as zeros. The LL suffix matters, because the value does not fit in 32 bits.
    ASSERT_EQ(ftruncate(fd, 64LL << 30), 0);
    ::close(fd);
    const QString out = TestSession::instance().makeFolder(QStringLiteral("out"));

    const ZipRun run =
        runZip(requestFor({tree}, out + QStringLiteral("/Archive.zip"), 1, QStringLiteral("pw"), 100'000'000),
               GetParam().stopWhen);
    EXPECT_EQ(run.completions, 1);
    EXPECT_FALSE(run.succeeded);
    EXPECT_TRUE(run.cancelled);
    // The field starts at -1 and is set only if a stop was requested, so this proves that stopWhen
    // did fire.
    EXPECT_GE(run.stopToCompletion, 0);
    EXPECT_LT(run.stopToCompletion, 1.0);
    EXPECT_EQ(filesIn(out), QStringList());
}

// The first case reacts to the -1 reported before any fraction is known. The second waits for more
// than 0.002, when writing has begun but nearly all of the work is still ahead.
INSTANTIATE_TEST_SUITE_P(Cases, ZipStopTest,
                         ::testing::Values(StopCase{"whileWalking", [](double p) { return p < 0; }},
                                           StopCase{"whileWriting", [](double p) { return p > 0.002; }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
