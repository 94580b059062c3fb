// The helper as the session runs it: a real process on the test's bus, with a stand-in for the
// application that the bus starts on demand or that lies beside the helper.
#include "platform/core/DistributedNotifications.h"
#include "platform/core/Identifiers.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Workspace.h"
#include "tests/support/TestSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

using platform::DistributedNotifications;
using platform::Workspace;
namespace Identifiers = platform::Identifiers;

namespace {

// The spelling is part of the protocol: the first test below posts "KillLauncher" as well and
// expects the helper to ignore it.
const QString killLauncher = QStringLiteral("KillLaucher");

class DorvelHelper : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = TestSession::instance().makeFolder(QStringLiteral("helper"));
        // A copy of its own, so that no real application built beside it is started.
        ASSERT_TRUE(QFile::copy(TestSession::buildDir() + QStringLiteral("/bin/DorvelHelper"), program()));
    }

    void TearDown() override {
        if (m_helper.state() != QProcess::NotRunning) {
            m_helper.kill();
            m_helper.waitForFinished(5000);
        }
        for (const QString& line : launches()) {
            // For the line "activated 4321" the section after the space is "4321". Text that is no
            // number gives 0, which is skipped, as kill() with 0 would signal the test's own
            // process group.
            if (const pid_t pid = line.section(QLatin1Char(' '), 1).toInt(); pid > 0)
                ::kill(pid, SIGTERM);
        }
    }

    QString program() const { return m_folder + QStringLiteral("/DorvelHelper"); }
    static QString standIn() {
        return TestSession::buildDir() + QStringLiteral("/tests/braxen-launch-target");
    }

    // Makes the test's bus start the stand-in for the application's name: the session's bus reads
    // services from this one folder.
    static void registerBusService() {
        const QString folder = TestSession::instance().home() + QStringLiteral("/run/dbus-services");
        QDir().mkpath(folder);
        QFile service(folder + QLatin1Char('/') + Identifiers::application + QStringLiteral(".service"));
        ASSERT_TRUE(service.open(QIODevice::WriteOnly));
        service.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 activated\n")
                          .arg(Identifiers::application, standIn())
                          .toUtf8());
        service.close();
        // The bus notices new services on its own, but not necessarily before the helper asks.
        QDBusConnection bus = QDBusConnection::sessionBus();
        // A blocking call: the reply is in before the names are listed below.
        bus.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")));
        const QDBusReply<QStringList> names = bus.interface()->call(QStringLiteral("ListActivatableNames"));
        ASSERT_TRUE(names.value().contains(Identifiers::application));
    }

    void startHelper(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        // Has to be set before start(); a running process keeps the environment it was given.
        m_helper.setProcessEnvironment(environment);
        m_helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_helper.start(program(), {});
        ASSERT_TRUE(m_helper.waitForStarted(10000));
    }

    static QStringList launches() {
        QFile log(TestSession::instance().home() + QStringLiteral("/launches"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The stand-in has finished launching and the helper is on the bus.
    static bool waitForBothRunning() {
        return QTest::qWaitFor(
            [] {
                return Workspace::isApplicationRunning(platform::SingleInstance::launchedName()) &&
                       Workspace::isApplicationRunning(Identifiers::helper);
            },
            15000);
    }

    // True as soon as the helper has ended, false if it still runs after the given time. A test
    // that expects it to stay therefore always spends the whole time. The wait runs the event
    // loop, through which QProcess learns of the exit.
    bool helperExits(int withinMs) {
        if (m_helper.state() == QProcess::NotRunning)
            return true;
        return QTest::qWaitFor([this] { return m_helper.state() == QProcess::NotRunning; }, withinMs);
    }

    QString m_folder;
    QProcess m_helper;
};

} // namespace

TEST_F(DorvelHelper, StartsTheApplicationOnceAndQuitsOnlyWhenTheApplicationTellsIt) {
    registerBusService();
    startHelper();
    ASSERT_TRUE(waitForBothRunning());
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_EQ(launches().size(), 1);
    EXPECT_TRUE(launches().first().startsWith(QStringLiteral("activated ")));

    struct Post {
        QString name;
        QString object;
    };
    // Each post misses the real one in the name or in the object: no object, another application,
    // the right one in lower case, the helper's own, then two wrong names with the right object.
    // Both parts have to match exactly, case included.
    for (const Post& post :
         {Post{killLauncher, QString()}, Post{killLauncher, QStringLiteral("com.qn.Other")},
          Post{killLauncher, Identifiers::application.toLower()}, Post{killLauncher, Identifiers::helper},
          Post{QStringLiteral("killHelper"), Identifiers::application},
          Post{QStringLiteral("KillLauncher"), Identifiers::application}})
        DistributedNotifications::post(post.name, post.object);
    EXPECT_FALSE(helperExits(1500)) << "a notification for someone else ended the helper";

    DistributedNotifications::post(killLauncher, Identifiers::application);
    ASSERT_TRUE(helperExits(10000));
    EXPECT_EQ(m_helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_helper.exitCode(), 0);
    // Still one line, so the helper did not start the application again on its way out.
    EXPECT_EQ(launches().size(), 1);
    // Polled separately, since the bus may drop the name a moment after the process has ended.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Workspace::isApplicationRunning(Identifiers::helper); }, 5000));
}

TEST_F(DorvelHelper, QuitsAtOnceWithoutLaunchingWhenTheApplicationRuns) {
    // With the service in place a launch would succeed, so an empty log shows that the helper
    // chose not to launch.
    registerBusService();
    // The test process itself takes the application's name and so plays the running application.
    platform::SingleInstance running(Identifiers::application);
    ASSERT_TRUE(running.claim());
    ASSERT_TRUE(running.isRegistered());
    int activations = 0;
    QObject::connect(&running, &platform::SingleInstance::activated, &running,
                     [&activations] { ++activations; });

    startHelper();
    ASSERT_TRUE(helperExits(10000));
    EXPECT_EQ(m_helper.exitCode(), 0);
    // Gives a late activation time to arrive; without the pause the zero below could be read too
    // early.
    QTest::qWait(200);
    EXPECT_EQ(activations, 0);
    EXPECT_TRUE(launches().isEmpty());
}

TEST_F(DorvelHelper, StartsTheApplicationBesideItFirst) {
    // Both on the bus and beside: the one beside wins, as in a build tree.
    registerBusService();
    ASSERT_TRUE(QFile::copy(standIn(), m_folder + QStringLiteral("/braxen")));
    startHelper();
    ASSERT_TRUE(waitForBothRunning());
    ASSERT_EQ(launches().size(), 1);
    EXPECT_TRUE(launches().first().startsWith(QStringLiteral("direct ")));

    DistributedNotifications::post(killLauncher, Identifiers::application);
    ASSERT_TRUE(helperExits(10000));
    EXPECT_EQ(m_helper.exitCode(), 0);
}

TEST_F(DorvelHelper, WithoutASessionBusStartsTheApplicationAndGoes) {
    ASSERT_TRUE(QFile::copy(standIn(), m_folder + QStringLiteral("/braxen")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/bus"));
    // The runtime folder is replaced as well, so that the helper does not see the session's real
    // one.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder);
    startHelper(environment);
    // Nothing could ever tell it to go, so it does not stay.
    ASSERT_TRUE(helperExits(10000));
    EXPECT_EQ(m_helper.exitCode(), 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return !launches().isEmpty(); }, 10000));
    EXPECT_EQ(launches().size(), 1);
}
