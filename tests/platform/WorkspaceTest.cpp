/*
 * Drives the desktop hand-offs of Workspace (opening, revealing, launching, composing mail) and
 * checks them by their effects outside the process. HandlerFixture installs a desktop entry whose
 * script logs its arguments, so a hand-off that starts a program ends as lines in m_log, which
 * handled() waits for. Hand-offs over the session bus end in a peer that records the calls; the
 * peer has to be served before Workspace is asked. In those tests a missing log file shows that no
 * program was started as well.
 */
#include "platform/core/Workspace.h"

#include "platform/core/Identifiers.h"
#include "tests/platform/QtPrinters.h"
#include "tests/support/BusPeer.h"
#include "tests/support/FileManagerPeer.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

using platform::Workspace;

namespace {

/// An application that is activatable on the bus, recording how it was started.
class ApplicationPeer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // Returns a copy taken under the lock, so a test can poll it even if the slots run on another
    // thread.
    QStringList calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
public Q_SLOTS:
    void Activate(const QVariantMap&) {
        QMutexLocker lock(&m_mutex);
        m_calls << QStringLiteral("Activate");
    }
    void Open(const QStringList& uris, const QVariantMap&) {
        QMutexLocker lock(&m_mutex);
        m_calls << QStringLiteral("Open ") + uris.join(QLatin1Char(' '));
    }
    void ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {}

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
};

// ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
// calling test. Empty permissions keep the mode the file was created with.
void writeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

QString localPath(const QString& line) {
    return line.startsWith(QLatin1Char('/')) ? line : QUrl(line).toLocalFile();
}

// A file that cannot be opened reads as an empty string, so polling a log that does not exist yet
// counts zero lines instead of failing.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

constexpr QFileDevice::Permissions executable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

/// A desktop entry in the private home whose program writes each argument it gets, a line each,
/// to a log; it is made the default handler of the given types.
class HandlerFixture : public ::testing::Test {
protected:
    // The log is only named here, not created, so tests can take its absence as proof that the
    // handler did not run.
    void SetUp() override {
        const QString home = TestSession::instance().home();
        m_work = TestSession::instance().makeFolder(QStringLiteral("workspace"));
        m_log = m_work + QStringLiteral("/handled.log");
        // The quoted "$@" keeps an argument with spaces on one line, and >> lets several starts
        // add to the same log. That is why the line count also reveals a handler started twice.
        writeFile(m_work + QStringLiteral("/handler.sh"),
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + m_log.toUtf8() + "'; done\n",
                  executable);
        addEntry(QStringLiteral("braxen-test-handler.desktop"), m_work + QStringLiteral("/handler.sh %U"));
        // The directory type catches the fallback of revealItems, which opens a folder, and the
        // mailto scheme catches composeMail.
        writeFile(home + QStringLiteral("/.config/mimeapps.list"),
                  "[Default Applications]\n"
                  "text/plain=braxen-test-handler.desktop\n"
                  "application/x-shellscript=braxen-test-handler.desktop\n"
                  "inode/directory=braxen-test-handler.desktop\n"
                  "x-scheme-handler/mailto=braxen-test-handler.desktop\n");
    }

    // The extra text lands at the end of the [Desktop Entry] group, so it must be whole key lines,
    // each with its newline.
    void addEntry(const QString& id, const QString& exec, const QByteArray& extra = {}) {
        writeFile(
            TestSession::instance().home() + QStringLiteral("/.local/share/applications/") + id,
            "[Desktop Entry]\nType=Application\nName=Test Handler\nExec=" + exec.toUtf8() +
                "\nMimeType=text/plain;application/x-shellscript;inode/directory;x-scheme-handler/mailto;\n" +
                extra);
    }

    /// The handler's lines once it has written the expected count (or the wait ran out).
    QStringList handled(int lines = 1) {
        (void)QTest::qWaitFor([&] { return readFile(m_log).count(QLatin1Char('\n')) >= lines; }, 15000);
        // Running out of time is not reported here: the list is then just shorter than expected.
        // It can also be longer, as the wait ends at the count or above, so callers check the size
        // themselves.
        return readFile(m_log).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString m_work;
    QString m_log;
};

} // namespace

TEST_F(HandlerFixture, OpenHandsAScriptToTheDefaultHandlerWithoutRunningIt) {
    // A script that would leave a mark if anything ran it.
    const QString marker = m_work + QStringLiteral("/ran");
    // The spaces and angle brackets must come through URL encoding and the launch unchanged for
    // the path comparison to hold.
    const QString script = m_work + QStringLiteral("/do not run <b>.sh");
    writeFile(script, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n", executable);

    ASSERT_TRUE(Workspace::open(QUrl::fromLocalFile(script)));
    const QStringList lines = handled();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(localPath(lines.first()), script);
    // An absence cannot be waited for, so a fixed pause gives a stray run of the script time to
    // leave its mark.
    QTest::qWait(300);
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the script was executed";
    EXPECT_FALSE(Workspace::open(QUrl::fromLocalFile(m_work + QStringLiteral("/missing.txt"))));
}

TEST_F(HandlerFixture, RevealAsksTheFileManagerToSelectTheItems) {
    BusPeer peer;
    auto* fileManager = new FileManagerPeer;
    peer.serve(fileManager, QStringLiteral("/org/freedesktop/FileManager1"),
               QStringLiteral("org.freedesktop.FileManager1"));
    const QString item = m_work + QStringLiteral("/extracted folder");
    QDir().mkpath(item);

    Workspace::revealItems({QUrl::fromLocalFile(item)});
    // The end of an extraction may reveal its result twice in a row: one window shows it.
    Workspace::revealItems({QUrl::fromLocalFile(item)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager->shown().isEmpty(); }, 10000));
    // The wait above ends at the first request; this pause lets a second one arrive, which would
    // make the list below two entries long.
    QTest::qWait(300);
    // The file manager is expected to get encoded URIs, so "extracted folder" appears as
    // "extracted%20folder".
    EXPECT_EQ(fileManager->shown(), QStringList{QUrl::fromLocalFile(item).toString(QUrl::FullyEncoded)});
    EXPECT_FALSE(QFileInfo::exists(m_log)) << "the folder was also opened";
}

TEST_F(HandlerFixture, RevealWithoutAFileManagerOpensTheEnclosingFolderOnce) {
    const QString first = m_work + QStringLiteral("/a.txt");
    const QString second = m_work + QStringLiteral("/b.txt");
    writeFile(first, "a");
    writeFile(second, "b");

    // No file manager is served in this test. Both files lie in m_work, so the two items must come
    // down to a single opening of that folder.
    Workspace::revealItems({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    const QStringList lines = handled();
    QTest::qWait(500);
    // The log is read again after the pause, because the first handled() returns as soon as one
    // line is there and would miss a second opening.
    ASSERT_EQ(handled().size(), 1) << handled().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(localPath(lines.first()), m_work);
}

TEST_F(HandlerFixture, OpenApplicationLaunchesTheEntryWithTheFiles) {
    const QString file = m_work + QStringLiteral("/notes.txt");
    writeFile(file, "notes");
    ASSERT_TRUE(Workspace::openApplication(QStringLiteral("braxen-test-handler.desktop"),
                                           {QUrl::fromLocalFile(file)}));
    const QStringList lines = handled();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(localPath(lines.first()), file);

    // An id without an entry and an id with a path part must both give false.
    EXPECT_FALSE(Workspace::openApplication(QStringLiteral("no-such-entry.desktop")));
    EXPECT_FALSE(Workspace::openApplication(QStringLiteral("../escape.desktop")));
}

TEST_F(HandlerFixture, BusActivatableEntriesAreOpenedOnTheBus) {
    BusPeer peer;
    auto* application = new ApplicationPeer;
    // The object path is the bus name with slashes for dots, and the desktop file is named after
    // the same bus name; D-Bus activation relies on both.
    peer.serve(application, QStringLiteral("/org/example/Viewer"), QStringLiteral("org.example.Viewer"));
    // The entry keeps a working Exec line, so a launch that bypassed the bus would show up in the
    // log.
    addEntry(QStringLiteral("org.example.Viewer.desktop"), m_work + QStringLiteral("/handler.sh %U"),
             "DBusActivatable=true\n");

    ASSERT_TRUE(Workspace::openApplication(QStringLiteral("org.example.Viewer.desktop"),
                                           {QUrl(QStringLiteral("https://example.org/a"))}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !application->calls().isEmpty(); }, 10000));
    EXPECT_EQ(application->calls(), QStringList{QStringLiteral("Open https://example.org/a")});
    EXPECT_FALSE(QFileInfo::exists(m_log)) << "the entry's program ran beside the bus call";
}

TEST_F(HandlerFixture, LaunchMainApplicationActivatesARunningInstanceElseStartsItsEntry) {
    // The command passes the fixed word "started" instead of %U, so the log line can only come
    // from this entry.
    addEntry(platform::Identifiers::application + QStringLiteral(".desktop"),
             m_work + QStringLiteral("/handler.sh started"));
    {
        // The peer lives in its own block, so that its end takes the running instance off the bus
        // before the second half.
        BusPeer peer;
        auto* running = new ApplicationPeer;
        peer.serve(running, QStringLiteral("/com/qn/Braxen"), platform::Identifiers::application);
        EXPECT_TRUE(Workspace::isApplicationRunning(platform::Identifiers::application));
        Workspace::launchMainApplication();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !running->calls().isEmpty(); }, 10000));
        EXPECT_EQ(running->calls(), QStringList{QStringLiteral("Activate")});
    }
    // The name has to be gone before the next launch, or that launch could still find an instance
    // to activate and start no program.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return !Workspace::isApplicationRunning(platform::Identifiers::application); }));
    EXPECT_FALSE(QFileInfo::exists(m_log));

    Workspace::launchMainApplication();
    EXPECT_EQ(handled(), QStringList{QStringLiteral("started")});
}

TEST_F(HandlerFixture, ComposeMailHandsTheMessageToTheMailHandler) {
    // The mail tool hands over to a mail client only inside a graphical session.
    qputenv("WAYLAND_DISPLAY", "braxen-test-display");
    const QString log = m_work + QStringLiteral("/kelvra.log");
    writeFile(log, "log");
    Workspace::Mail mail;
    // The second recipient has the form of a command-line option. The checks below want it neither
    // in the address nor turned into an attachment.
    mail.recipients = {QStringLiteral("support@example.org"), QStringLiteral("--attach=/etc/passwd")};
    mail.subject = QStringLiteral("Extraction failed");
    mail.attachments = {log};
    ASSERT_TRUE(Workspace::composeMail(mail));
    const QStringList lines = handled();
    ASSERT_EQ(lines.size(), 1);
    const QUrl mailto(lines.first());
    EXPECT_EQ(mailto.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mailto.path(), QStringLiteral("support@example.org"));
    // The query is decoded before comparing, so "subject=Extraction%20failed" matches the plain
    // subject and the log's path can be searched for as written.
    const QString query = QUrl::fromPercentEncoding(mailto.query(QUrl::FullyEncoded).toUtf8());
    EXPECT_TRUE(query.contains(QStringLiteral("subject=Extraction failed"))) << query.toStdString();
    EXPECT_TRUE(query.contains(QStringLiteral("attach=")) && query.contains(log)) << query.toStdString();
    EXPECT_FALSE(query.contains(QStringLiteral("passwd"))) << query.toStdString();
}

TEST_F(HandlerFixture, WithoutABusRevealStillOpensTheFolder) {
    // The address names a socket that does not exist, so connecting to the bus fails. The running
    // check must then answer false, and revealing must go by the default folder handler.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/braxen-no-bus");
    const QString item = m_work + QStringLiteral("/a.txt");
    writeFile(item, "a");
    EXPECT_FALSE(Workspace::isApplicationRunning(platform::Identifiers::application));
    Workspace::revealItems({QUrl::fromLocalFile(item)});
    const QStringList lines = handled();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(localPath(lines.first()), m_work);
}

#include "WorkspaceTest.moc"
