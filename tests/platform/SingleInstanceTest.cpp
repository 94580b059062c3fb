/*
 * Runs the driver program as separate processes on the session bus and reads what each reports,
 * one line per event. The first start becomes primary; later ones hand over their files or a bare
 * activation and exit. Tests read the first's "primary" and "launched" lines before starting
 * another, so the roles are settled. The remaining tests cover activation tokens, the release of
 * the name and starts without a bus.
 */
#include "platform/core/SingleInstance.h"

#include "platform/core/ActivationToken.h"
#include "platform/core/Identifiers.h"
#include "platform/core/Workspace.h"
#include "tests/platform/QtPrinters.h"
#include "tests/support/TestSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The driver is built beside the test programs.
QString driverPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/braxen-instance-driver");
}

// The environment of a start that no launcher gave an activation token.
QProcessEnvironment plainEnvironment() {
    // Tokens inherited from the desktop session running the tests would otherwise be handed over
    // and appear in the report.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    return environment;
}

/// One start of the driver, reading its report line by line.
class Start {
public:
    explicit Start(const QStringList& arguments, const QString& folder = {},
                   const QProcessEnvironment& environment = plainEnvironment()) {
        m_process.setProcessEnvironment(environment);
        if (!folder.isEmpty())
            m_process.setWorkingDirectory(folder);
        // Errors go straight to the test's output, while standard output stays readable for
        // nextLine().
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(driverPath(), arguments);
    }
    // Asks the process to end and kills it after five seconds. Waiting for the end matters beyond
    // tidiness: a driver that lived on would keep the bus name and turn the next test's first
    // start into a second one.
    ~Start() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Returns one complete line without its line end, or an empty string when none arrives. The
    // timeout applies to each wait, not to the whole call. Lines already received can still be
    // read after the process has ended.
    QString nextLine(int timeoutMs = 10000) {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(timeoutMs))
                return {};
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

} // namespace

TEST(SingleInstance, ASecondStartHandsItsFilesToTheFirstAndEnds) {
    Start first({});
    // Waiting for both lines ensures that the next start finds an owner already able to take
    // files.
    ASSERT_EQ(first.nextLine(), QStringLiteral("primary"));
    ASSERT_EQ(first.nextLine(), QStringLiteral("launched"));
    EXPECT_TRUE(platform::Workspace::isApplicationRunning(platform::SingleInstance::launchedName()));

    // Relative names are taken in the second start's folder, not the first's.
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("downloads"));
    Start second({QStringLiteral("photos.zip"), QStringLiteral("/data/b c.7z")}, folder);
    ASSERT_TRUE(second.process().waitForFinished(10000));
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_EQ(second.nextLine(), QStringLiteral("handed-off"));
    // Both files arrive in one line, in argument order and as encoded URLs, so the space in "b
    // c.7z" becomes %20.
    EXPECT_EQ(first.nextLine(),
              QStringLiteral("open ") +
                  QUrl::fromLocalFile(folder + QStringLiteral("/photos.zip")).toString(QUrl::FullyEncoded) +
                  QStringLiteral(" file:///data/b%20c.7z"));

    // With no files to pass on, a start asks the first only to come forward.
    Start third({});
    ASSERT_TRUE(third.process().waitForFinished(10000));
    EXPECT_EQ(third.process().exitCode(), 0);
    EXPECT_EQ(first.nextLine(), QStringLiteral("activate"));
}

TEST(SingleInstance, TheTokenASecondStartWasGivenServesTheFirstOnce) {
    Start first({});
    ASSERT_EQ(first.nextLine(), QStringLiteral("primary"));
    ASSERT_EQ(first.nextLine(), QStringLiteral("launched"));

    // A launcher on Wayland hands its activation token to the program it starts.
    QProcessEnvironment environment = plainEnvironment();
    environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("token-from-launcher"));
    Start second({QStringLiteral("/data/a.zip")}, {}, environment);
    ASSERT_TRUE(second.process().waitForFinished(10000));
    EXPECT_EQ(first.nextLine(), QStringLiteral("open file:///data/a.zip"));
    // The token is reported on its own line after the files it came with.
    EXPECT_EQ(first.nextLine(), QStringLiteral("token token-from-launcher"));

    // Without one, nothing is left over from the start before.
    Start third({QStringLiteral("/data/b.zip")});
    ASSERT_TRUE(third.process().waitForFinished(10000));
    EXPECT_EQ(first.nextLine(), QStringLiteral("open file:///data/b.zip"));
    // The fourth start exposes a stale token: had the third one caused a token line, it would be
    // read here in place of the fourth's files.
    Start fourth({QStringLiteral("/data/c.zip")});
    ASSERT_TRUE(fourth.process().waitForFinished(10000));
    EXPECT_EQ(first.nextLine(), QStringLiteral("open file:///data/c.zip"));
}

TEST(ActivationToken, ServesOnceAndPrefersTheWaylandToken) {
    using platform::ActivationToken;
    // With both kinds offered, activation-token wins, and the other is not kept for the next
    // take().
    ActivationToken::offer(QVariantMap{{QStringLiteral("desktop-startup-id"), QStringLiteral("x11-id")},
                                       {QStringLiteral("activation-token"), QStringLiteral("wl-token")}});
    EXPECT_EQ(ActivationToken::take(), QStringLiteral("wl-token"));
    EXPECT_EQ(ActivationToken::take(), QString());
    ActivationToken::offer(QVariantMap{{QStringLiteral("desktop-startup-id"), QStringLiteral("x11-id")}});
    EXPECT_EQ(ActivationToken::take(), QStringLiteral("x11-id"));
    // A request without a token drops the one an earlier request left.
    ActivationToken::offer(QStringLiteral("earlier"));
    ActivationToken::offer(QVariantMap{});
    EXPECT_EQ(ActivationToken::take(), QString());
}

TEST(SingleInstance, TheNameIsFreedWhenTheInstanceEnds) {
    {
        Start first({});
        ASSERT_EQ(first.nextLine(), QStringLiteral("primary"));
        // Quits through the desktop application interface, whose ActivateAction takes the action's
        // name, its parameters and the platform data, hence the two empty values below.
        QDBusMessage quit = QDBusMessage::createMethodCall(
            platform::Identifiers::application, QStringLiteral("/com/qn/Braxen"),
            QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
        quit << QStringLiteral("quit") << QVariantList() << QVariantMap();
        EXPECT_EQ(QDBusConnection::sessionBus().call(quit).type(), QDBusMessage::ReplyMessage);
        ASSERT_TRUE(first.process().waitForFinished(10000));
    }
    // Given a file on purpose: if the name were still owned, this start would hand it off instead
    // of reporting primary.
    Start next({QStringLiteral("/data/a.zip")});
    EXPECT_EQ(next.nextLine(), QStringLiteral("primary"));
}

TEST(SingleInstance, WithoutABusEveryStartIsItsOwn) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The address points to a socket that does not exist, so connecting fails and neither process
    // can see the other.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/braxen-no-bus"));
    Start first({}, {}, environment);
    Start second({QStringLiteral("/data/a.zip")}, {}, environment);
    EXPECT_EQ(first.nextLine(), QStringLiteral("alone"));
    EXPECT_EQ(second.nextLine(), QStringLiteral("alone"));
    // It has a file but nobody to give it to, so it must keep running and deal with the file
    // itself.
    EXPECT_EQ(second.process().state(), QProcess::Running);
}

TEST(SingleInstance, HandOffWithNobodyRunningIsRefused) {
    // Relies on the drivers of earlier tests having ended, which the destructor of Start waits
    // for.
    platform::SingleInstance instance(platform::Identifiers::application);
    EXPECT_FALSE(instance.handOffToRunningInstance({QStringLiteral("/data/a.zip")}));
}
