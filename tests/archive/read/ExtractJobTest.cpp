// The job around the decoding: passwords, result names, stopping, progress, volumes and the worker.
#include "tests/archive/read/ArchiveTestSupport.h"
#include "tests/support/TestSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

using namespace archivetest;

namespace {

QString writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// One archive locked with the password secret, the passwords offered for it and how the job must
// end.
struct PasswordCase {
    const char* name;
    const char* archiveCommand; // makes p.* in src's parent from src/
    const char* archive;
    std::optional<const char*> known;
    std::vector<const char*> book;
    std::vector<const char*> answers;
    bool succeeds;
    // How often the delegate is asked in all, counting the question whose answer ends the job.
    // Known and book passwords do not count.
    int questions;
};

void PrintTo(const PasswordCase& c, std::ostream* os) {
    *os << c.name;
}

class Passwords : public ::testing::TestWithParam<PasswordCase> {};

// Packs two top-level items, so the result is a folder and secret.txt lies inside it. The
// passwords arrive by two ways: known and book with the request, answers through the delegate.
TEST_P(Passwords, AreTriedInOrder) {
    const PasswordCase& c = GetParam();
    const QString dir = TestSession::instance().makeFolder(QString::fromLatin1(c.name));
    writeText(dir + QStringLiteral("/src/secret.txt"), QByteArray("top secret\n").repeated(100));
    writeText(dir + QStringLiteral("/src/more/other.txt"), "other\n");
    ASSERT_TRUE(sh(dir + QStringLiteral("/src"), QString::fromLatin1(c.archiveCommand)));
    const QString out =
        TestSession::instance().makeFolder(QString::fromLatin1(c.name) + QStringLiteral("-out"));
    auto delegate = std::make_shared<ScriptedDelegate>();
    for (const char* answer : c.answers)
        delegate->passwords << QString::fromLatin1(answer);
    QStringList book;
    for (const char* entry : c.book)
        book << QString::fromLatin1(entry);
    const Outcome outcome =
        extract({dir + QLatin1Char('/') + QString::fromLatin1(c.archive), out, book,
                 c.known ? std::optional<QString>(QString::fromLatin1(*c.known)) : std::nullopt, false},
                delegate);
    EXPECT_EQ(outcome.succeeded, c.succeeds);
    EXPECT_EQ(delegate->passwordQuestions, c.questions);
    // Asked away from the main thread, a question can wait for its answer without holding up the
    // event loop.
    EXPECT_FALSE(delegate->askedOnMainThread);
    // Needed on failure too, since pwdFailedBreak is what tells a job that ended for want of the
    // right password from other failures.
    ASSERT_TRUE(outcome.pwd);
    if (c.succeeds) {
        EXPECT_EQ(outcome.pwd->password, QStringLiteral("secret"));
        EXPECT_FALSE(outcome.pwd->pwdFailedBreak);
        QFile file(*outcome.resultPath + QStringLiteral("/secret.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("top secret\n").repeated(100));
    } else {
        EXPECT_TRUE(outcome.pwd->pwdFailedBreak);
        EXPECT_FALSE(outcome.resultPath);
        EXPECT_EQ(entriesOf(out), QStringList());
    }
}

#define ZIPCRYPTO "zip -qr -P secret ../p.zip ."
#define AES "7zz a -tzip -mem=AES256 -psecret ../p.zip . >/dev/null"
// -mhe=on also encrypts the list of entries, so without the password not even the names can be
// read. Without that option, as in the next command, the names are open and only the data is
// locked.
#define SEVENZIP_HEADERS "7zz a -psecret -mhe=on ../p.7z . >/dev/null"
#define SEVENZIP_DATA "7zz a -psecret ../p.7z . >/dev/null"

// In asked_zipcrypto the book's wrong fails without a question, the first question gets bad and
// the second secret: two questions and success. In repeated_answer_ends the known password bad has
// failed already, worse fails after the first question, and bad given again at the second ends the
// job. wrong_aes has no answers, so its one question gets a null password, which ends the job as
// the empty answer does in empty_answer_ends.
const PasswordCase passwordCases[] = {
    {"known_zipcrypto", ZIPCRYPTO, "p.zip", "secret", {}, {}, true, 0},
    {"streamed_zipcrypto", "zip -qr -P secret - . > ../p.zip", "p.zip", "secret", {}, {}, true, 0},
    {"book_zipcrypto", ZIPCRYPTO, "p.zip", "nope", {"wrong", "secret"}, {}, true, 0},
    {"asked_zipcrypto", ZIPCRYPTO, "p.zip", std::nullopt, {"wrong"}, {"bad", "secret"}, true, 2},
    {"empty_answer_ends", ZIPCRYPTO, "p.zip", std::nullopt, {}, {"bad", ""}, false, 2},
    {"repeated_answer_ends", ZIPCRYPTO, "p.zip", "bad", {}, {"worse", "bad"}, false, 2},
    {"asked_aes", AES, "p.zip", std::nullopt, {}, {"secret"}, true, 1},
    {"wrong_aes", AES, "p.zip", std::nullopt, {"x"}, {}, false, 1},
    {"sevenzip_encrypted_headers", SEVENZIP_HEADERS, "p.7z", std::nullopt, {"wrong", "secret"}, {}, true, 0},
    {"sevenzip_encrypted_data_asked", SEVENZIP_DATA, "p.7z", std::nullopt, {}, {"wrong", "secret"}, true, 2},
    {"sevenzip_refused", SEVENZIP_HEADERS, "p.7z", std::nullopt, {}, {"wrong", ""}, false, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, Passwords, ::testing::ValuesIn(passwordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ZipCrypto checks a password against a single byte, so about one wrong password in 256 passes.
// The mistake shows only in the decoded data, and the job must then go back and try the next
// password.
TEST(Passwords, AWrongPasswordThatPassesTheCheckByteIsCaught) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("collision"));
    // Started directly, since fixture() returns only true or false and the script prints the
    // colliding password.
    QProcess process;
    process.start(QStringLiteral("python3"),
                  {TestSession::sourceDir() + QStringLiteral("/tests/archive/read/fixtures.py"),
                   QStringLiteral("zipcrypto-collision"), dir + QStringLiteral("/c.zip")});
    ASSERT_TRUE(process.waitForFinished());
    const QString wrong = QString::fromLatin1(process.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(wrong.startsWith(QLatin1String("wrong")));
    const QString out = dir + QStringLiteral("/out");
    QDir().mkpath(out);
    // The colliding password is both the known one and the first in the book, so secret is reached
    // only if its failure moves the job on.
    const Outcome outcome =
        extract({dir + QStringLiteral("/c.zip"), out, {wrong, QStringLiteral("secret")}, wrong, false});
    ASSERT_TRUE(outcome.succeeded);
    ASSERT_TRUE(outcome.pwd);
    EXPECT_EQ(outcome.pwd->password, QStringLiteral("secret"));
    QFile file(out + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the secret content\n").repeated(20));
}

TEST(Passwords, AnArchiveWithoutEncryptionReportsNoPassword) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("plain"));
    writeText(dir + QStringLiteral("/src/a.txt"), "a");
    ASSERT_TRUE(sh(dir + QStringLiteral("/src"), QStringLiteral("zip -q ../p.zip a.txt")));
    const Outcome outcome =
        extract({dir + QStringLiteral("/p.zip"), dir, {QStringLiteral("x")}, QStringLiteral("y"), false});
    ASSERT_TRUE(outcome.succeeded);
    // Either no record or one without a password will do; x and y, which were offered but not
    // needed, must not be reported as right.
    EXPECT_TRUE(!outcome.pwd || !outcome.pwd->password);
}

// The delegate holds an answer, so a count of zero means that no question was put, not that the
// script was empty. pwdFailedBreak must stay unset: the format is what cannot be read, and the
// failure must not look like a wrong password.
TEST(Passwords, AnEncryptedRarFailsAsUnsupportedWithoutAsking) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("rar"));
    ASSERT_TRUE(fixture(dir, {QStringLiteral("rar5-encrypted"), dir + QStringLiteral("/e.rar")}));
    auto delegate = std::make_shared<ScriptedDelegate>();
    delegate->passwords = {QStringLiteral("secret")};
    const QString out = dir + QStringLiteral("/out");
    QDir().mkpath(out);
    const Outcome outcome = extract(
        {dir + QStringLiteral("/e.rar"), out, {QStringLiteral("book")}, QStringLiteral("known"), false},
        delegate);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(delegate->passwordQuestions, 0);
    EXPECT_TRUE(!outcome.pwd || !outcome.pwd->pwdFailedBreak);
    EXPECT_EQ(entriesOf(out), QStringList());
}

// report.txt is taken in out, so the number goes before the suffix: report 2.txt, and on the
// second run report 3.txt. For two.zip the folder two is taken, so its result is two 2.
TEST(ResultNames, OneItemStandsAloneAndTakenNamesAreNumbered) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("names"));
    writeText(dir + QStringLiteral("/one/report.txt"), "report");
    writeText(dir + QStringLiteral("/two/a.txt"), "a");
    writeText(dir + QStringLiteral("/two/b.txt"), "b");
    ASSERT_TRUE(
        sh(dir, QStringLiteral(
                    "cd one && zip -q ../one.zip report.txt && cd ../two && zip -q ../two.zip a.txt b.txt")));
    const QString out = dir + QStringLiteral("/out");
    writeText(out + QStringLiteral("/report.txt"), "mine");
    writeText(out + QStringLiteral("/two/keep.txt"), "mine");
    const Outcome first = extract({dir + QStringLiteral("/one.zip"), out, {}, std::nullopt, false});
    EXPECT_EQ(first.resultPath, out + QStringLiteral("/report 2.txt"));
    const Outcome second = extract({dir + QStringLiteral("/one.zip"), out, {}, std::nullopt, false});
    EXPECT_EQ(second.resultPath, out + QStringLiteral("/report 3.txt"));
    const Outcome folder = extract({dir + QStringLiteral("/two.zip"), out, {}, std::nullopt, false});
    EXPECT_EQ(folder.resultPath, out + QStringLiteral("/two 2"));
    // Nothing that was there is overwritten or merged into.
    EXPECT_EQ(entriesOf(out + QStringLiteral("/two")), QStringList{QStringLiteral("keep.txt")});
    QFile mine(out + QStringLiteral("/report.txt"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
}

// Six jobs unpack one archive into one folder. A job that looked for a free name and took it later
// could be overtaken by another between the two steps, so choosing and taking a name have to be
// one step.
TEST(ResultNames, RacingJobsNeverShareAResult) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("race"));
    for (int i = 0; i < 20; ++i)
        writeText(dir + QStringLiteral("/src/f%1.txt").arg(i), QByteArray::number(i));
    ASSERT_TRUE(sh(dir + QStringLiteral("/src"), QStringLiteral("zip -qr ../r.zip .")));
    const QString out = dir + QStringLiteral("/out");
    QDir().mkpath(out);
    constexpr int jobs = 6;
    auto done = std::make_shared<std::vector<std::optional<QString>>>();
    for (int i = 0; i < jobs; ++i) {
        auto wrapper = QNLAWrapper::create();
        wrapper->unarchiveFile(
            {dir + QStringLiteral("/r.zip"), out, {}, std::nullopt, false},
            {nullptr, nullptr, [done](bool ok, bool, std::optional<QString> path, QNLABaseWrapper&) {
                 done->push_back(ok ? path : std::nullopt);
             }});
    }
    QElapsedTimer timer;
    timer.start();
    while (done->size() < jobs && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(done->size(), std::size_t(jobs));
    QStringList names;
    for (const auto& path : *done) {
        ASSERT_TRUE(path);
        names << QFileInfo(*path).fileName();
        EXPECT_EQ(entriesOf(*path).size(), 20) << path->toStdString();
    }
    // Jobs end in no fixed order, so the names are compared sorted. The list has one name for each
    // of the six jobs and must change together with that constant.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("r"), QStringLiteral("r 2"), QStringLiteral("r 3"),
                                  QStringLiteral("r 4"), QStringLiteral("r 5"), QStringLiteral("r 6")}));
    EXPECT_EQ(entriesOf(out).size(), jobs) << "no staging folder is left";
}

QString makeBigArchive(const QString& dir) {
    // Many files, so that the job takes long enough to be stopped midway.
    EXPECT_TRUE(fixture(
        dir, {QStringLiteral("many"), dir + QStringLiteral("/big.tar.gz"), QStringLiteral("100000")}));
    return dir + QStringLiteral("/big.tar.gz");
}

// The request asks for the archive's removal on success, so finding the archive afterwards shows
// that a stopped job does not count as one.
TEST(Stopping, EndsTheJobWithinASecondAndLeavesNothing) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("stop"));
    const QString archive = makeBigArchive(dir);
    const QString out = dir + QStringLiteral("/out");
    QDir().mkpath(out);
    QElapsedTimer timer;
    const Outcome outcome = extract({archive, out, {}, std::nullopt, true}, {}, [&](QNLAWrapper& wrapper) {
        // Gives the worker time to get going. The timer starts after this, so what is measured
        // runs from the stop to the return of extract(), including up to 50 ms for its last five
        // passes.
        QThread::msleep(300);
        timer.start();
        wrapper.setIsStop(true);
    });
    // The worker is gone within a tenth of a second; the rest is removing what it wrote,
    // given room here for a loaded machine.
    EXPECT_LT(timer.elapsed(), 2500) << "stopped after " << timer.elapsed() << " ms";
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.resultPath);
    EXPECT_EQ(entriesOf(out), QStringList());
    EXPECT_TRUE(QFile::exists(archive));
}

// Kills one worker process from outside while a second job runs. The first job must end as a plain
// failure, not as cancelled, with nothing left in its folder, and the other must finish untouched.
TEST(Worker, AKilledWorkerFailsThatJobAlone) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("kill"));
    const QString archive = makeBigArchive(dir);
    writeText(dir + QStringLiteral("/small/a.txt"), "a");
    ASSERT_TRUE(sh(dir + QStringLiteral("/small"), QStringLiteral("zip -q ../small.zip a.txt")));
    const QString out = dir + QStringLiteral("/out");
    const QString other = dir + QStringLiteral("/other");
    QDir().mkpath(out);
    QDir().mkpath(other);
    auto otherResult = std::make_shared<std::optional<bool>>();
    const Outcome outcome = extract({archive, out, {}, std::nullopt, false}, {}, [&](QNLAWrapper&) {
        // A second job runs beside the one whose worker dies.
        QNLAWrapper::create()->unarchiveFile(
            {dir + QStringLiteral("/small.zip"), other, {}, std::nullopt, false},
            {nullptr, nullptr,
             [otherResult](bool ok, bool, std::optional<QString>, QNLABaseWrapper&) { *otherResult = ok; }});
        QThread::msleep(300);
        // Linux lists children by the thread that started them, so the lists of all threads are
        // read, whichever one launched the worker.
        QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (tasks.hasNext()) {
            QFile children(tasks.next() + QStringLiteral("/children"));
            children.open(QIODevice::ReadOnly);
            // The list ends with a space, so 4021 and 4025 split into 4021, 4025 and an empty
            // item. The empty one is dropped before the open, as its path would be /proc//cmdline,
            // the kernel's own command line.
            for (const QByteArray& pid : children.readAll().split(' ')) {
                QFile cmdline(QStringLiteral("/proc/") + QString::fromLatin1(pid) +
                              QStringLiteral("/cmdline"));
                // The arguments are separated by zero bytes, which contains() passes over.
                // Matching the archive's name spares the worker of small.zip.
                if (!pid.isEmpty() && cmdline.open(QIODevice::ReadOnly) &&
                    cmdline.readAll().contains("big.tar.gz")) {
                    ::kill(pid.toInt(), SIGKILL);
                }
            }
        }
    });
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_FALSE(outcome.resultPath);
    EXPECT_EQ(entriesOf(out), QStringList());
    QElapsedTimer timer;
    timer.start();
    // This tests whether an answer has come, not whether it is true: a failed second job ends the
    // loop too and is caught by the check after it. The answer may have come already while
    // extract() was pumping events.
    while (!*otherResult && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(*otherResult, std::optional<bool>(true));
    EXPECT_EQ(entriesOf(other), QStringList{QStringLiteral("a.txt")});
}

TEST(Progress, ASevenZipGoesByTheDataDecoded) {
    // Zeros shrink a thousandfold in a 7z: measured against the archive's size, progress would
    // be whole once the first megabyte was decoded.
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("progress"));
    ASSERT_TRUE(
        sh(dir, QStringLiteral("head -c 67108864 /dev/zero > zeros.bin && 7zz a z.7z zeros.bin >/dev/null && "
                               "rm zeros.bin")));
    const QString out = dir + QStringLiteral("/out");
    QDir().mkpath(out);
    const Outcome outcome = extract({dir + QStringLiteral("/z.7z"), out, {}, std::nullopt, false});
    ASSERT_TRUE(outcome.succeeded);
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/zeros.bin")).size(), 67108864);
    // A single report could not show a course. The first must come before a tenth of the data is
    // decoded, about 6.7 million of the 67,108,864 bytes.
    ASSERT_GE(outcome.progress.size(), 2u);
    EXPECT_LT(outcome.progress.front(), 0.1);
    // Equal neighbours are allowed, a step back is not. The last value must be exactly 1.0, with
    // no rounding short of it.
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    EXPECT_EQ(outcome.progress.back(), 1.0);
}

struct VolumeCase {
    const char* name;
    const char* command; // in the test folder, from src/
    const char* open;    // the volume the user opened
    const char* remove;  // a volume to delete first, or null
};

class Volumes : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(Volumes, ExtractWholeOrReportTheMissingOne) {
    const VolumeCase& c = GetParam();
    const QString dir = TestSession::instance().makeFolder(QString::fromLatin1(c.name));
    makeSourceTree(dir + QStringLiteral("/src"));
    ASSERT_TRUE(sh(dir, QString::fromLatin1(c.command)));
    if (c.remove) {
        ASSERT_TRUE(QFile::remove(dir + QLatin1Char('/') + QString::fromLatin1(c.remove)));
    }
    const QString out = dir + QStringLiteral("/out");
    QDir().mkpath(out);
    // Taken after the removal and after out was made, so that a later difference can only come
    // from the job.
    const QStringList before = entriesOf(dir);
    // Deleting on success is asked for in the incomplete cases too; there the remaining volumes
    // have to stay.
    const Outcome outcome =
        extract({dir + QLatin1Char('/') + QString::fromLatin1(c.open), out, {}, std::nullopt, true});
    EXPECT_TRUE(outcome.isVolumes);
    if (c.remove) {
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.parseError, 2);
        EXPECT_EQ(entriesOf(out), QStringList());
        EXPECT_EQ(entriesOf(dir), before);
    } else {
        ASSERT_TRUE(outcome.succeeded);
        EXPECT_EQ(describe(*outcome.resultPath), describe(dir + QStringLiteral("/src")));
        // unlinkOnSuccess removes every volume of the set.
        EXPECT_EQ(entriesOf(dir), (QStringList{QStringLiteral("out"), QStringLiteral("src")}));
    }
}

// The noise keeps the packed tree near 250,000 bytes, so volumes of about 100,000 make three, and
// the second, which the missing cases delete, exists and is not the last. split counts from 1 with
// three digits, w.zip.001 onwards, and w.zip itself is removed so that only the parts are there to
// read. A spanned zip is opened at v.zip, its last volume, where the zip's end record lies.
const VolumeCase volumeCases[] = {
    {"spanned_zip", "cd src && zip -qry -s 100k ../v.zip .", "v.zip", nullptr},
    {"spanned_zip_missing", "cd src && zip -qry -s 100k ../v.zip .", "v.zip", "v.z02"},
    {"split_zip",
     "cd src && zip -qry ../w.zip . && cd .. && split -b 100000 -d -a 3 --numeric-suffixes=1 w.zip w.zip. && "
     "rm w.zip",
     "w.zip.001", nullptr},
    {"split_zip_missing",
     "cd src && zip -qry ../w.zip . && cd .. && split -b 100000 -d -a 3 --numeric-suffixes=1 w.zip w.zip. && "
     "rm w.zip",
     "w.zip.001", "w.zip.002"},
    {"split_7z", "cd src && 7zz a -snl -v100k ../s.7z . >/dev/null", "s.7z.002", nullptr},
    {"split_7z_missing", "cd src && 7zz a -snl -v100k ../s.7z . >/dev/null", "s.7z.001", "s.7z.002"},
};

INSTANTIATE_TEST_SUITE_P(Sets, Volumes, ::testing::ValuesIn(volumeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Volumes, RarSetsAreReadWholeOrReportTheMissingPart) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("rarset"));
    ASSERT_TRUE(fixture(dir, {QStringLiteral("rar5"), dir + QStringLiteral("/r.rar"), QStringLiteral("1")}));
    // The script writes this set as v.part1.rar and v.part2.rar; the result is named v, without
    // the part number.
    ASSERT_TRUE(fixture(dir, {QStringLiteral("rar5"), dir + QStringLiteral("/v"), QStringLiteral("2")}));
    const QString out = dir + QStringLiteral("/out");
    QDir().mkpath(out);
    const Outcome single = extract({dir + QStringLiteral("/r.rar"), out, {}, std::nullopt, false});
    ASSERT_TRUE(single.succeeded);
    EXPECT_FALSE(single.isVolumes);
    QFile inner(*single.resultPath + QStringLiteral("/folder/inner.txt"));
    ASSERT_TRUE(inner.open(QIODevice::ReadOnly));
    EXPECT_EQ(inner.readAll(), QByteArray("stored in a rar archive\n").repeated(200));

    // Opened at its second part, the set is read from the first.
    const Outcome whole = extract({dir + QStringLiteral("/v.part2.rar"), out, {}, std::nullopt, false});
    ASSERT_TRUE(whole.succeeded);
    EXPECT_TRUE(whole.isVolumes);
    EXPECT_EQ(whole.resultPath, out + QStringLiteral("/v"));
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/v/split.txt")).size(), 4800);

    // A member that goes on in a missing part is a missing volume, never a short file.
    ASSERT_TRUE(QFile::remove(dir + QStringLiteral("/v.part2.rar")));
    const QString empty = dir + QStringLiteral("/empty");
    QDir().mkpath(empty);
    const Outcome missing = extract({dir + QStringLiteral("/v.part1.rar"), empty, {}, std::nullopt, false});
    EXPECT_FALSE(missing.succeeded);
    EXPECT_TRUE(missing.isVolumes);
    EXPECT_EQ(missing.parseError, 2);
    EXPECT_EQ(entriesOf(empty), QStringList());
}

// The destination is the archive's own folder, so removing the archive must not touch the result
// beside it: u.zip goes and a.txt stays. That failed and stopped jobs keep their archive is
// checked where a job meant to fail is also asked to delete on success.
TEST(Unlink, TheArchiveGoesOnlyAfterAFullSuccess) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("unlink"));
    writeText(dir + QStringLiteral("/src/a.txt"), "a");
    ASSERT_TRUE(sh(dir + QStringLiteral("/src"), QStringLiteral("zip -q ../u.zip a.txt")));
    const Outcome outcome = extract({dir + QStringLiteral("/u.zip"), dir, {}, std::nullopt, true});
    ASSERT_TRUE(outcome.succeeded);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/u.zip")));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/a.txt")));
}

} // namespace
