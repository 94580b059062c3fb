// The end of the program in the middle of a job, as the desktop ends it (SIGTERM) and as a crash
// or the out-of-memory killer does (SIGKILL): the user's files, the password book and the
// settings stay as they were, no worker outlives us, and what a killed job left half-written is
// never taken for a result and goes with the next job into that folder.
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/QNDefaults.h"
#include "archive/QNLAWrapper.h"
#include "platform/core/Paths.h"
#include "platform/core/PropertyListFile.h"
#include "tests/e2e/ProgramSupport.h"
#include "tests/platform/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

using e2e::environmentFor;
using e2e::program;
using e2e::VirtualDisplay;
using e2e::waitFor;

QString write(const QString& path, const QByteArray& content) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

QStringList leftovers(const QString& folder) {
    return entriesOf(folder).filter(QRegularExpression(QStringLiteral("^\\.braxen-")));
}

bool zip(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("zip"), QStringList{QStringLiteral("-q")} + arguments);
    return process.waitForFinished(20000) && process.exitCode() == 0;
}

// An archive whose last entry is damaged: its job writes the sound entries and then waits for
// the person to say whether to go on, a job stopped half way for as long as the test needs.
QString makeHalfDamagedZip(const QString& folder) {
    const QStringList names{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                            QStringLiteral("z.txt")};
    for (const QString& name : names)
        write(folder + QLatin1Char('/') + name, QByteArray(20000, name.at(0).toLatin1()));
    EXPECT_TRUE(zip(folder, QStringList{QStringLiteral("-0"), QStringLiteral("half.zip")} + names));
    for (const QString& name : names)
        QFile::remove(folder + QLatin1Char('/') + name);
    QFile file(folder + QStringLiteral("/half.zip"));
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(QByteArray(20000, 'z'));
    EXPECT_GT(at, 0);
    bytes[at + 10000] = 'Z';
    file.seek(0);
    file.write(bytes);
    return file.fileName();
}

// The archive workers that the process started, by their ids.
QList<pid_t> workersOf(qint64 parent) {
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = status.readAll();
        if (text.contains("Name:\tbraxen-archive") &&
            text.contains(QByteArray("\nPPid:\t" + QByteArray::number(parent) + '\n')))
            found << pid;
    }
    return found;
}

bool gone(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // Gone, or a zombie that nobody waits for any more.
    return !status.open(QIODevice::ReadOnly) || status.readAll().contains("State:\tZ");
}

class JobsAtTheEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
        folder = TestSession::instance().makeFolder(QStringLiteral("jobs"));
        // Nothing of the launch shows over the window, and nothing is revealed.
        QNDefaults::set(true, QStringLiteral("alreadyShowTutorial"));
        QNDefaults::set(false, QStringLiteral("OpenTargetExtractFolder"));
    }
    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
    }
    void start(const QStringList& arguments) {
        app.setProcessEnvironment(environmentFor(display.name()));
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(program(), arguments);
        ASSERT_TRUE(app.waitForStarted(5000));
    }
    // Starts the program on the half-damaged archive and waits until its job has written part of
    // its output and waits with a live worker.
    void startJobHalfWay(const QString& archive) {
        start({archive});
        ASSERT_TRUE(waitFor(
            [&] { return !leftovers(folder).isEmpty() && !workersOf(app.processId()).isEmpty(); }, 20000))
            << "the job did not get half way";
        workers = workersOf(app.processId());
    }

    VirtualDisplay display;
    QProcess app;
    QString folder;
    QList<pid_t> workers;
};

TEST_F(JobsAtTheEndTest, EndedDuringAnExtractionItStopsTheJobAndLeavesNothingOfIt) {
    const QString archive = makeHalfDamagedZip(folder);
    const QByteArray before = digest(archive);
    startJobHalfWay(archive);

    app.terminate();
    ASSERT_TRUE(app.waitForFinished(15000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("half.zip")}) << "no part of the output stays";
    EXPECT_EQ(digest(archive), before);
    for (const pid_t pid : workers)
        EXPECT_TRUE(gone(pid)) << "worker " << pid << " still runs";
}

TEST_F(JobsAtTheEndTest, KilledDuringAnExtractionItLeavesNoWorkerAndTheNextJobClearsWhatItLeft) {
    const QString archive = makeHalfDamagedZip(folder);
    const QByteArray before = digest(archive);
    startJobHalfWay(archive);
    const QStringList left = leftovers(folder);

    app.kill();
    ASSERT_TRUE(app.waitForFinished(5000));
    for (const pid_t pid : workers)
        EXPECT_TRUE(waitFor([&] { return gone(pid); }, 5000)) << "worker " << pid << " outlived us";
    EXPECT_EQ(digest(archive), before);
    // The killed job's folder is hidden, and the only other entry is the archive: no result.
    EXPECT_EQ(leftovers(folder), left);
    EXPECT_EQ(entriesOf(folder).size(), left.size() + 1);

    write(folder + QStringLiteral("/good.txt"), "good");
    ASSERT_TRUE(zip(folder, {QStringLiteral("good.zip"), QStringLiteral("good.txt")}));
    QFile::remove(folder + QStringLiteral("/good.txt"));
    start({folder + QStringLiteral("/good.zip")});
    ASSERT_TRUE(waitFor([&] { return QFile::exists(folder + QStringLiteral("/good.txt")); }, 20000));
    EXPECT_TRUE(waitFor([&] { return leftovers(folder).isEmpty(); }, 5000))
        << leftovers(folder).join(' ').toStdString();
    EXPECT_EQ(digest(archive), before);
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(15000));
}

TEST_F(JobsAtTheEndTest, KilledDuringACompressionTheSourcesStayAndTheNextCompressionClearsWhatItLeft) {
    QByteArray noise(8'000'000, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString source = write(folder + QStringLiteral("/noise.bin"), noise);
    QProcess driver;
    driver.start(TestSession::buildDir() + QStringLiteral("/tests/braxen-kill-driver"),
                 {QStringLiteral("compress"), source, folder + QStringLiteral("/noise.zip")});
    ASSERT_TRUE(driver.waitForStarted(5000));
    ASSERT_TRUE(waitFor(
        [&] {
            driver.waitForReadyRead(50);
            return driver.readAllStandardOutput().contains("halfway");
        },
        20000));
    ASSERT_FALSE(leftovers(folder).isEmpty()) << "the archive is written under a temporary name";
    driver.kill();
    ASSERT_TRUE(driver.waitForFinished(5000));
    EXPECT_EQ(digest(source), QCryptographicHash::hash(noise, QCryptographicHash::Sha256));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/noise.zip")));

    std::promise<bool> ended;
    QNLAZipRequest request;
    request.sourcePaths = {source};
    request.desPath = folder + QStringLiteral("/again.zip");
    request.desName = QStringLiteral("again");
    QNLAZipHandlers handlers;
    handlers.compelete = [&](bool succeeded, bool, std::optional<QString>, QNLABaseWrapper&) {
        ended.set_value(succeeded);
    };
    QNLAWrapper::create()->archiveZipFile(std::move(request), std::move(handlers));
    auto result = ended.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(result.get());
    EXPECT_EQ(entriesOf(folder), (QStringList{QStringLiteral("again.zip"), QStringLiteral("noise.bin")}));
}

TEST_F(JobsAtTheEndTest, KilledWhileSavingPasswordsTheBookAndTheSettingsKeepWhatWasSaved) {
    QNDefaults::set(QStringLiteral("kept"), QStringLiteral("SomeEarlierSetting"));
    QProcess driver;
    driver.start(TestSession::buildDir() + QStringLiteral("/tests/braxen-kill-driver"),
                 {QStringLiteral("passwords")});
    ASSERT_TRUE(driver.waitForStarted(5000));
    QByteArray out;
    ASSERT_TRUE(waitFor(
        [&] {
            driver.waitForReadyRead(20);
            out += driver.readAllStandardOutput();
            return out.contains("saved 40\n");
        },
        30000))
        << out.toStdString();
    // In the middle of the saves that follow.
    driver.kill();
    ASSERT_TRUE(driver.waitForFinished(5000));
    out += driver.readAllStandardOutput();
    const int reported = int(out.count("saved "));

    const QStringList notes = QNPasswordManager::shared().retrievePasswordNotes();
    for (int i = 1; i <= reported; ++i)
        EXPECT_TRUE(notes.contains(QStringLiteral("password %1").arg(i))) << i;
    EXPECT_LE(notes.size(), reported + 1) << "at most the one whose save was cut off";
    // The file as the next launch reads it.
    const auto settings = platform::PropertyListFile::read(platform::Paths::configHome() +
                                                           QStringLiteral("/com.qn.Braxen.plist"));
    ASSERT_EQ(settings.status, platform::PropertyListFile::Status::Read);
    EXPECT_EQ(settings.values.value(QStringLiteral("SomeEarlierSetting")).toString(), QStringLiteral("kept"));
    EXPECT_GE(settings.values.value(QStringLiteral("savedNotes")).toInt(), reported - 1);
}

} // namespace
