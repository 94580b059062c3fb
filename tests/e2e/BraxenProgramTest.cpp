// Starts build/bin/braxen on an Xvfb display in the test's private home and bus, and watches it
// from outside as the desktop would: its window by name, a second start with a file, a request
// the file manager parked before it started us.
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Shared/AppGroupDefaults.h"
#include "platform/core/Paths.h"
#include "platform/core/UsageReports.h"
#include "tests/app/Common/Passwords/PasswordTestSupport.h"
#include "tests/e2e/ProgramSupport.h"
#include "tests/support/KeyringPrompter.h"
#include "tests/support/TestSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using e2e::environmentFor;
using e2e::findWindow;
using e2e::program;
using e2e::VirtualDisplay;
using e2e::waitFor;

// A test runs the program through app and learns what it did from what another process can see:
// window titles, exit codes, the shared settings and files under the test's home. What depends on
// the end of a run, such as the log, is read after app.terminate() and waitForFinished().
class BraxenProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
        folder = TestSession::instance().makeFolder(QStringLiteral("e2e"));
    }
    void TearDown() override {
        // Tests that already waited for the program's end arrive here with NotRunning. The others,
        // and those cut short by a failed assertion, get SIGTERM first and SIGKILL after five
        // seconds.
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(5000))
                app.kill();
        }
    }
    // Can be called again once the previous run has finished, as the tutorial test does. A failed
    // ASSERT leaves this helper but not the test, whose next wait for a window then fails.
    void start(const QStringList& arguments = {}) {
        app.setProcessEnvironment(environmentFor(display.name()));
        // The program's output goes straight to the test's own, so nothing can be read back from
        // app; the tests look into the log file instead.
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(program(), arguments);
        ASSERT_TRUE(app.waitForStarted(5000));
    }
    // Returns the full path. The QFile closes as it goes out of scope, so the content is on disk
    // before a caller passes the path on.
    QString makeFile(const QString& name) {
        const QString path = folder + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("hello");
        return path;
    }

    // Declared before app and so destroyed after it: the program loses its display only once its
    // process is gone.
    VirtualDisplay display;
    QProcess app;
    QString folder;
};

TEST_F(BraxenProgramTest, ShowsItsWindowAndTakesTheFileOfASecondStart) {
    // Started before the process, so the printed time includes its loading. It is information; the
    // limit is the 20000 ms of the wait.
    QElapsedTimer clock;
    clock.start();
    start();
    ASSERT_TRUE(waitFor([&] { return !findWindow(display.name()).isEmpty(); }, 20000))
        << "no window named Braxen";
    std::printf("window shown after %lld ms\n", static_cast<long long>(clock.elapsed()));

    const QString notes = makeFile(QStringLiteral("notes.txt"));
    QProcess second;
    second.setProcessEnvironment(environmentFor(display.name()));
    // The first instance was not started in this folder, so the bare name has to be resolved by
    // the second one. The full URL expected below shows that it was.
    second.setWorkingDirectory(folder);
    // A path against the folder the desktop started us in, as a file manager passes it.
    second.start(program(), {QStringLiteral("notes.txt")});
    ASSERT_TRUE(second.waitForFinished(15000));
    // The second process has to end by itself with code 0 while the first runs on, which tells a
    // handover from a second running program.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(app.state(), QProcess::Running);

    // Not an archive, so the first instance lists it and leaves the request where it is.
    ASSERT_TRUE(waitFor([&] { return QNDefaults::openedFileURLs().has_value(); }, 5000));
    EXPECT_EQ(*QNDefaults::openedFileURLs(), QList<QUrl>{QUrl::fromLocalFile(notes)});
    // Two matching windows would give two lines and so a size of 2. An empty answer also splits
    // into one element, so this rules out an extra window.
    EXPECT_EQ(findWindow(display.name()).split(QLatin1Char('\n')).size(), 1);
}

TEST_F(BraxenProgramTest, AFileManagerRequestParkedBeforeTheStartIsPerformed) {
    // Two files, which is where the 2 in the expected log line comes from.
    const QList<QUrl> parked{QUrl::fromLocalFile(makeFile(QStringLiteral("a.txt"))),
                             QUrl::fromLocalFile(makeFile(QStringLiteral("b.txt")))};
    AppGroupDefaults::setRightMouseSelectedUrls(parked);
    AppGroupDefaults::setRightMouseAction(WormMessageAction::archive);

    // How the plug-in starts us: by the application's address, which is no default launch.
    start({QStringLiteral("KelvraTuvikVanto://rightMenu")});
    ASSERT_TRUE(waitFor([&] { return !findWindow(display.name()).isEmpty(); }, 20000));
    // Half a second after the window shows, the request reaches the page; the end of the run
    // then brings the log to its file.
    QThread::msleep(1500);
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(10000));
    // QProcess reports CrashExit for a process that a signal killed, so NormalExit after
    // terminate() means the program caught SIGTERM and left through its own exit.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    QFile log(platform::Paths::caches() + QStringLiteral("/kelvra.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_TRUE(lines.contains("Compression asked for 2 rows")) << lines.toStdString();
    // Read from the test's own process after the program has ended: performing the request must
    // also remove it, or a later launch would find it again.
    EXPECT_FALSE(AppGroupDefaults::RightMouseSelectedUrls().has_value());
}

TEST_F(BraxenProgramTest, AFileManagerRequestParkedWhileRunningIsPerformedOnceByTheAddress) {
    start();
    ASSERT_TRUE(waitFor([&] { return !findWindow(display.name()).isEmpty(); }, 20000));
    // The window has looked already; now the plug-in parks and opens our address, twice over.
    AppGroupDefaults::setRightMouseSelectedUrls(
        QList<QUrl>{QUrl::fromLocalFile(makeFile(QStringLiteral("c.txt"))),
                    QUrl::fromLocalFile(makeFile(QStringLiteral("d.txt")))});
    AppGroupDefaults::setRightMouseAction(WormMessageAction::archive);
    // The first round finds the parked request and the second finds nothing left. Waiting for one
    // process to finish before starting the next keeps the two in order.
    for (int i = 0; i < 2; ++i) {
        QProcess second;
        second.setProcessEnvironment(environmentFor(display.name()));
        second.start(program(), {QStringLiteral("KelvraTuvikVanto://rightMenu")});
        ASSERT_TRUE(second.waitForFinished(15000));
        EXPECT_EQ(second.exitCode(), 0);
    }
    QThread::msleep(1500);
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(10000));
    QFile log(platform::Paths::caches() + QStringLiteral("/kelvra.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    // An exact count, since contains() would also accept a repeat: 0 means the request was lost, 2
    // that the second address performed it again.
    EXPECT_EQ(lines.count("Compression asked for 2 rows"), 1) << lines.toStdString();
}

TEST_F(BraxenProgramTest, TheFirstLaunchShowsTheTutorialAndRecordsTheLaunchTheNextNoTutorial) {
    // Anchored at both ends, so that a longer title containing these words does not match.
    const QString tutorial = QStringLiteral("^Welcome to Braxen$");
    start();
    ASSERT_TRUE(waitFor([&] { return !findWindow(display.name(), tutorial).isEmpty(); }, 20000))
        << "no tutorial at the first launch";
    EXPECT_FALSE(findWindow(display.name()).isEmpty());
    // The first run has to be over before app can start again; a launch beside it would hand over
    // to it instead of being a next launch.
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(10000));
    QFile usage(platform::UsageReports::filePath());
    ASSERT_TRUE(usage.open(QIODevice::ReadOnly)) << usage.fileName().toStdString();
    EXPECT_TRUE(usage.readAll().contains("\"App_Launch\""));

    start();
    ASSERT_TRUE(waitFor([&] { return !findWindow(display.name()).isEmpty(); }, 20000));
    // An absence cannot be waited for, so the tutorial gets a second after the main window to
    // appear wrongly.
    QThread::msleep(1000);
    EXPECT_TRUE(findWindow(display.name(), tutorial).isEmpty()) << "the tutorial showed again";
}

TEST_F(BraxenProgramTest, AFirstStartWithAFileShowsTheTutorialInFrontOfTheMainWindow) {
    start({makeFile(QStringLiteral("notes.txt"))});
    const QString tutorial = QStringLiteral("^Welcome to Braxen$");
    ASSERT_TRUE(waitFor([&] { return !findWindow(display.name(), tutorial).isEmpty(); }, 20000));
    // The file brings the main window forward a quarter of a second after the start.
    QThread::msleep(1500);
    // The server lists the top-level windows from the top down.
    QProcess tree;
    tree.setProcessEnvironment(environmentFor(display.name()));
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    ASSERT_TRUE(tree.waitForFinished(5000));
    const QString windows = QString::fromLatin1(tree.readAllStandardOutput());
    const qsizetype front = windows.indexOf(QStringLiteral("\"Welcome to Braxen\""));
    // The quotes belong to the search: without them "Braxen" would also be found inside the
    // tutorial's title.
    const qsizetype main = windows.indexOf(QStringLiteral("\"Braxen\""));
    // indexOf gives -1 for a missing title, and a missing tutorial would then pass the comparison
    // below as -1 < main.
    ASSERT_TRUE(front >= 0 && main >= 0) << windows.toStdString();
    EXPECT_LT(front, main) << "the tutorial is behind the main window";
}

TEST_F(BraxenProgramTest, ADamagedPasswordStoreIsSetAsideAndTheLaunchGoesOn) {
    QByteArray noise(16384, Qt::Uninitialized);
    // A fixed seed gives the same bytes in each run. fillRange counts 32-bit words, so 16384 bytes
    // are 4096 of them.
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString store = platform::Paths::applicationData() + QStringLiteral("/PasswordItems.sqlite");
    QDir().mkpath(platform::Paths::applicationData());
    QFile damaged(store);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(noise);
    // Closed by hand because the object lives until the end of the test, and buffered bytes must
    // reach the file before the program opens it.
    damaged.close();

    start();
    ASSERT_TRUE(waitFor([&] { return !findWindow(display.name()).isEmpty(); }, 20000))
        << "no window over a damaged password store";
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    const QDir folder(platform::Paths::applicationData());
    const QStringList aside =
        folder.entryList({QStringLiteral("PasswordItems.sqlite.damaged-*")}, QDir::Files);
    // Fatal, because first() below needs an element. One match also means the store was set aside
    // once.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Byte for byte the same, so the damaged store was kept whole, neither truncated nor repaired
    // in place.
    EXPECT_EQ(kept.readAll(), noise);
    QFile log(platform::Paths::caches() + QStringLiteral("/kelvra.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("The password store is damaged"));
}

TEST_F(BraxenProgramTest, QuitsAtOnceWhileAKeyringPromptIsOpen) {
    ASSERT_TRUE(TestSession::instance().startKeyring());
    ASSERT_TRUE(TestSession::instance().lockKeyring());
    KeyringPrompter prompter(KeyringPrompter::Answer::Never);
    // An earlier version's book, which the launch imports: sealing it asks the locked keyring.
    const QString legacy = platform::Paths::applicationSupport() + QStringLiteral("/Braxen");
    // Has to be in place before the start, since the launch is what looks for it.
    passwordtests::makeLegacyStore(legacy, {QStringLiteral("from an earlier version")});

    start();
    ASSERT_TRUE(waitFor([&] { return !findWindow(display.name()).isEmpty(); }, 20000));
    // Without this wait the SIGTERM could arrive before the prompt is open, and the test would
    // pass without having tried the case.
    ASSERT_TRUE(waitFor([&] { return prompter.prompts() >= 1; }, 20000))
        << "the import was to ask the keyring";
    QElapsedTimer quitting;
    quitting.start();
    app.terminate();
    // Waits longer than the 5000 ms allowed below, so a quit of 8 seconds fails with its measured
    // time, and only a real hang fails here.
    ASSERT_TRUE(app.waitForFinished(20000)) << "still running with the prompt open";
    EXPECT_LT(quitting.elapsed(), 5000);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    // Nothing could be sealed, so the earlier book stays for a later launch to import.
    EXPECT_TRUE(QFileInfo::exists(legacy + QStringLiteral("/PasswordItems.sqlite")));
    TestSession::instance().stopKeyring();
}

TEST_F(BraxenProgramTest, StartsWithoutASessionBus) {
    // Does the work of start() by hand, because start() would put the usual environment back. The
    // address names a socket in this test's new folder that nobody creates, so connecting to the
    // bus fails.
    app.setProcessEnvironment([&] {
        QProcessEnvironment environment = environmentFor(display.name());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + folder + QStringLiteral("/no-bus"));
        return environment;
    }());
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(program(), {});
    ASSERT_TRUE(app.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return !findWindow(display.name()).isEmpty(); }, 20000))
        << "no window without a bus";
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
}

} // namespace
