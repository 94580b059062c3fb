/*
 * Runs NotificationsManager against peers on D-Bus: a show must arrive at the notification server
 * peer, and a button press sent back as a signal must raise openMainWindowRequested and reach the
 * file manager peer. The fixture serves both peers, makes a result folder and turns the
 * SendNotification setting on before each of its tests. Posting and revealing are asynchronous, so
 * the tests run the event loop until a peer has recorded something, or for a fixed time when
 * nothing should come. The last two tests do without the fixture and only require that the calls
 * return.
 */
#include "app/Common/Notifications/NotificationsManager.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "tests/platform/QtPrinters.h"
#include "tests/support/BusPeer.h"
#include "tests/support/FileManagerPeer.h"
#include "tests/support/NotificationServerPeer.h"
#include "tests/support/TestSession.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Show = void (NotificationsManager::*)(const QString&);

// One row of the table: the show method to call, the keys of its texts and the identifier its
// action button must carry. Success and failure of the same operation share an identifier, since
// the button belongs to the category and not to the outcome.
struct ShowCase {
    const char* name;
    Show show;
    const char* titleKey;
    const char* bodyKey;
    const char* viewResult; // the key of the action button
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ShowCase; otherwise a failure would print the raw bytes of the struct.
void PrintTo(const ShowCase& test, std::ostream* os) {
    *os << test.name;
}

/// A notification server and a file manager on the private bus, and a result folder whose name
/// would be markup if anyone read it so.
class NotificationsFixture : public ::testing::Test {
protected:
    // Both services are on the bus before a test body runs, so no show or reveal can come too
    // early for them. The setting has to be turned on here because it is off by default and the
    // shows would post nothing.
    void SetUp() override {
        m_server = new NotificationServerPeer;
        m_peer.serve(m_server, NotificationServerPeer::path, NotificationServerPeer::service);
        m_fileManager = new FileManagerPeer;
        m_peer.serve(m_fileManager, FileManagerPeer::path, FileManagerPeer::service);
        m_result =
            TestSession::instance().makeFolder(QStringLiteral("out")) + QStringLiteral("/Photos & <b>2024");
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test works
        // on a missing folder.
        ASSERT_TRUE(QDir().mkpath(m_result));
        QNDefaults::set(true, QStringLiteral("SendNotification"));
    }

    // Plays the server's part when a button is pressed: ActionInvoked carries the notification's
    // id as an unsigned 32-bit number, then the key. The assertion leaves only this helper, so
    // after a failed send the failure is recorded but the calling test runs on.
    void press(quint32 id, const QString& key) {
        QDBusMessage signal = QDBusMessage::createSignal(
            NotificationServerPeer::path, NotificationServerPeer::service, QStringLiteral("ActionInvoked"));
        signal << id << key;
        ASSERT_TRUE(m_peer.send(signal));
    }
    // The file manager is given URIs, not paths. The spaces and angle brackets of the folder name
    // are percent-encoded, so the last part becomes Photos%20&%20%3Cb%3E2024.
    QString resultUri() const { return QUrl::fromLocalFile(m_result).toString(QUrl::FullyEncoded); }

    BusPeer m_peer;
    NotificationServerPeer* m_server = nullptr;
    FileManagerPeer* m_fileManager = nullptr;
    QString m_result;
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second Test base
// beside the fixture's.
class ShowNotification : public NotificationsFixture, public ::testing::WithParamInterface<ShowCase> {};

} // namespace

TEST_P(ShowNotification, PostsTheResultAndViewResultRevealsIt) {
    const ShowCase& test = GetParam();
    NotificationsManager& manager = NotificationsManager::shared();
    // Made before the show, so the count at the end covers the whole test, including a window
    // request raised too early by the show itself.
    QSignalSpy forward(&manager, &NotificationsManager::openMainWindowRequested);
    (manager.*test.show)(m_result);

    // Shown a little later: the show does not wait for the server.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_server->shown().isEmpty(); }, 5000));
    ASSERT_EQ(m_server->shown().size(), 1);
    const auto shown = m_server->last();
    const QString title = localizedString(QString::fromLatin1(test.titleKey));
    // Guards the next comparison: if the lookup hands back the key when a text is missing, both
    // sides would be that same key and the equality would still hold.
    EXPECT_NE(title, QString::fromLatin1(test.titleKey)) << "no text for the key";
    EXPECT_EQ(shown.summary, title);
    // Only the last component of the path is shown, on a line of its own below the localized text.
    EXPECT_EQ(shown.body,
              localizedString(QString::fromLatin1(test.bodyKey)) + QStringLiteral("\nPhotos & <b>2024"))
        << "the name goes as it is to a server that reads no markup";
    // Actions travel as one flat list in which each key is followed by its label, so the order
    // counts: the close pair comes first, then the pair that opens the result.
    EXPECT_EQ(shown.actions,
              (QStringList{QStringLiteral("CloseIdentifier"),
                           localizedString(QStringLiteral("QNNotificationContent.action.close")),
                           QString::fromLatin1(test.viewResult),
                           localizedString(QStringLiteral("QNNotificationContent.action.viewResult"))}))
        << "no default action: a click on the body does nothing";
    // The desktop-entry hint holds the name of the application's desktop file without its suffix,
    // by which a server can tell whose notification it is.
    EXPECT_EQ(shown.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.qn.Braxen"));

    // The close button and the body change nothing; view result brings the window and the result.
    press(shown.id, QStringLiteral("CloseIdentifier"));
    press(shown.id, QStringLiteral("default"));
    // The presses that must do nothing go first. D-Bus keeps the order of messages from one
    // sender, so once this press has led to a reveal the two before it have been handled as well,
    // and a count of one shows that they asked for nothing.
    press(shown.id, QString::fromLatin1(test.viewResult));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_fileManager->shown().isEmpty(); }, 10000));
    // The wait above ends at the first reveal; this pause gives a second one time to arrive, so
    // that the exact comparisons below would catch it.
    QTest::qWait(200);
    EXPECT_EQ(m_fileManager->shown(), QStringList{resultUri()});
    EXPECT_EQ(forward.count(), 1);
}

// The lambda makes the row's name the last part of the test name, as in
// All/ShowNotification.PostsTheResultAndViewResultRevealsIt/archiveSuccess. GoogleTest needs these
// names to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    All, ShowNotification,
    ::testing::Values(
        ShowCase{"archiveSuccess", &NotificationsManager::showArchiveSuccessNotification,
                 "QNNotificationContent.showArchiveSuccessNotification.title",
                 "QNNotificationContent.showArchiveSuccessNotification.body", "ArchiveIdentifier"},
        ShowCase{"archiveFailed", &NotificationsManager::showArchiveFailedNotification,
                 "QNNotificationContent.showArchiveFailedNotification.title",
                 "QNNotificationContent.showArchiveFailedNotification.body", "ArchiveIdentifier"},
        ShowCase{"extractSuccess", &NotificationsManager::showExtractSuccessNotification,
                 "QNNotificationContent.showExtractSuccessNotification.title",
                 "QNNotificationContent.showExtractSuccessNotification.body", "ExtractIdentifier"},
        ShowCase{"extractFailed", &NotificationsManager::showExtractFailedNotification,
                 "QNNotificationContent.showExtractFailedNotification.title",
                 "QNNotificationContent.showExtractFailedNotification.body", "ExtractIdentifier"}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls handleActivation directly, without a round trip through the server. A wrong category or a
// button from another category suppresses both effects, while an unusable path suppresses only the
// reveal and the window is still requested.
TEST_F(NotificationsFixture, ActivationActsOnlyOnOurCategoriesAndPaths) {
    struct Case {
        const char* name;
        QString key;
        QVariantMap userInfo;
        bool forward;
        bool reveal;
    };
    const QVariant path = m_result;
    const QVariant extract = QStringLiteral("kExtractCategory");
    // The rows with numbers check the types in the map. QVariant would turn the path 7 into the
    // string "7", so a plain conversion would try to reveal a file of that name; the row expects
    // the window and no reveal.
    const QList<Case> cases{
        {"view result", QStringLiteral("ExtractIdentifier"), {{"ID", extract}, {"path", path}}, true, true},
        {"no ID", QStringLiteral("ExtractIdentifier"), {{"path", path}}, false, false},
        {"unknown category",
         QStringLiteral("ExtractIdentifier"),
         {{"ID", "kOtherCategory"}, {"path", path}},
         false,
         false},
        {"ID not a string", QStringLiteral("ExtractIdentifier"), {{"ID", 3}, {"path", path}}, false, false},
        {"another category's button",
         QStringLiteral("ArchiveIdentifier"),
         {{"ID", extract}, {"path", path}},
         false,
         false},
        {"empty path",
         QStringLiteral("ExtractIdentifier"),
         {{"ID", extract}, {"path", QString()}},
         true,
         false},
        {"path not a string",
         QStringLiteral("ExtractIdentifier"),
         {{"ID", extract}, {"path", 7}},
         true,
         false},
        {"close", QStringLiteral("CloseIdentifier"), {{"ID", extract}, {"path", path}}, false, false},
    };
    NotificationsManager& manager = NotificationsManager::shared();
    QSignalSpy forward(&manager, &NotificationsManager::openMainWindowRequested);
    for (const Case& test : cases) {
        // The spy and the file manager peer keep collecting from row to row, so each row is judged
        // by the difference from the counts taken just before its call.
        const int forwardBefore = forward.count();
        const qsizetype revealedBefore = m_fileManager->shown().size();
        manager.handleActivation(test.key, test.userInfo);
        // There is no wait before this check: the window request must be out by the time
        // handleActivation returns, whereas the reveal goes over the bus and needs the event loop.
        EXPECT_EQ(forward.count() - forwardBefore, test.forward ? 1 : 0) << test.name;
        if (test.reveal) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return m_fileManager->shown().size() > revealedBefore; }, 10000))
                << test.name;
        } else {
            // Absence cannot be waited for, so the loop runs for a fixed time in which a stray
            // reveal could show up.
            QTest::qWait(150);
            EXPECT_EQ(m_fileManager->shown().size(), revealedBefore) << test.name;
        }
    }
}

// The setting must stop a show before it touches the schedule. The notification waiting for its
// date was delivered while the setting was on, and it still goes out although the setting is off
// when it falls due.
TEST_F(NotificationsFixture, SettingOffPostsNothingAndRemovesNothing) {
    NotificationsManager& manager = NotificationsManager::shared();
    // A notification waiting for its date, which a show with the setting on would replace.
    manager.deliver(QNNotificationContent(QStringLiteral("Later"), QStringLiteral("scheduled"),
                                          QDateTime::currentDateTime().addMSecs(400)),
                    QStringLiteral("kExtractCategory"), m_result);
    QNDefaults::set(false, QStringLiteral("SendNotification"));
    manager.showArchiveSuccessNotification(m_result);
    manager.showExtractSuccessNotification(m_result);
    EXPECT_TRUE(m_server->shown().isEmpty());
    // An invalid QVariant leaves the setting without a value, so the next show is decided by the
    // default and not by the explicit false from above.
    QNDefaults::set(QVariant(), QStringLiteral("SendNotification"));
    manager.showExtractFailedNotification(m_result);
    EXPECT_TRUE(m_server->shown().isEmpty()) << "the setting is off by default";

    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_server->shown().isEmpty(); }, 5000));
    // A show that slipped through would have reached the server ahead of the 400 ms delay, and its
    // title would stand here instead.
    EXPECT_EQ(m_server->last().summary, QStringLiteral("Later"));
}

TEST_F(NotificationsFixture, AShowReplacesTheScheduledNotificationsOfItsCategoryOnly) {
    NotificationsManager& manager = NotificationsManager::shared();
    // One due time serves both notifications. The show below comes while they are still waiting,
    // and the wait of 900 ms runs well past the 400.
    const QDateTime soon = QDateTime::currentDateTime().addMSecs(400);
    manager.deliver(QNNotificationContent(QStringLiteral("Extract later"), std::nullopt, soon),
                    QStringLiteral("kExtractCategory"), m_result);
    manager.deliver(QNNotificationContent(QStringLiteral("Archive later"), std::nullopt, soon),
                    QStringLiteral("kArchiveCategory"), m_result);
    // This one has no date to wait for, yet it must not be posted, because its identifier belongs
    // to neither of the manager's categories.
    manager.deliver(QNNotificationContent(QStringLiteral("Nobody's")), QStringLiteral("kOtherCategory"),
                    m_result);
    manager.showExtractSuccessNotification(m_result);
    QTest::qWait(900);
    QStringList summaries;
    for (const auto& shown : m_server->shown())
        summaries << shown.summary;
    // The order follows the timing: the show is posted at once, the archive notification when it
    // falls due. The extract one is gone because the show replaced it.
    EXPECT_EQ(summaries, (QStringList{localizedString(QStringLiteral(
                                          "QNNotificationContent.showExtractSuccessNotification.title")),
                                      QStringLiteral("Archive later")}));
    ASSERT_EQ(m_server->shown().size(), 2);
    // Different ids mean the second was posted as a notification of its own; reusing the first id
    // would make a server overwrite the one on display.
    EXPECT_NE(m_server->shown().at(0).id, m_server->shown().at(1).id);
}

TEST_F(NotificationsFixture, AJobsThreadPostsAndTheApplicationsThreadAnswers) {
    NotificationsManager* manager = nullptr;
    // The first use may well come from a job's completion on a worker thread.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        manager = &NotificationsManager::shared();
        manager->showExtractSuccessNotification(m_result);
    }));
    worker->start();
    // This blocks the main thread's event loop, so a show that needed that loop in order to return
    // would run into the timeout. Once the wait succeeds, the pointer written by the worker can be
    // read here.
    ASSERT_TRUE(worker->wait(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_server->shown().isEmpty(); }, 5000));
    ASSERT_EQ(m_server->shown().size(), 1);
    // A QObject starts out in the thread that creates it. Left in the worker, which has ended by
    // now, the manager would have no event loop to handle queued calls and bus signals.
    EXPECT_EQ(manager->thread(), QCoreApplication::instance()->thread());

    bool onMainThread = false;
    QString token;
    // Its destruction ends the connection below. That matters because the lambda refers to locals
    // of this test and the manager can outlive them.
    QObject context;
    QObject::connect(manager, &NotificationsManager::openMainWindowRequested, &context,
                     [&](const QString& given) {
                         onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                         token = given;
                     });
    // The token arrives as a signal of its own before the press, so the manager has to keep it
    // until the action with the same id comes in.
    QDBusMessage activation = QDBusMessage::createSignal(
        NotificationServerPeer::path, NotificationServerPeer::service, QStringLiteral("ActivationToken"));
    activation << m_server->last().id << QStringLiteral("xdg-token");
    ASSERT_TRUE(m_peer.send(activation));
    press(m_server->last().id, QStringLiteral("ExtractIdentifier"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_fileManager->shown().isEmpty(); }, 10000));
    EXPECT_TRUE(onMainThread);
    // The one token is used twice: it goes out with the window request and on to the file manager
    // as its startup id.
    EXPECT_EQ(token, QStringLiteral("xdg-token"));
    EXPECT_EQ(m_fileManager->shown(), QStringList{resultUri()});
    // The result is what the user asked to see: the file manager's window takes the focus.
    EXPECT_EQ(m_fileManager->startupIds(), QStringList{QStringLiteral("xdg-token")});
}

// No notification server is served here. The show is tried from a worker and from the main thread,
// and the limited wait fails the test if the worker's call hangs.
TEST(NotificationsWithoutServer, ShowingIsQuiet) {
    QNDefaults::set(true, QStringLiteral("SendNotification"));
    NotificationsManager& manager = NotificationsManager::shared();
    std::unique_ptr<QThread> worker(
        QThread::create([&] { manager.showArchiveFailedNotification(QStringLiteral("/tmp/a.zip")); }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    manager.showExtractSuccessNotification(QStringLiteral("/tmp/a"));
    // The map has a valid category but no path, so there is nothing to reveal.
    manager.handleActivation(QStringLiteral("ExtractIdentifier"),
                             {{QStringLiteral("ID"), QStringLiteral("kExtractCategory")}});
    SUCCEED();
}

TEST(NotificationsWithoutBus, ShowingIsQuiet) {
    // QtDBus reads this variable when it first opens the session connection, so it is set before
    // the manager is touched.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/braxen-no-bus");
    QNDefaults::set(true, QStringLiteral("SendNotification"));
    NotificationsManager::shared().showExtractFailedNotification(QStringLiteral("/tmp/a"));
    SUCCEED();
}
