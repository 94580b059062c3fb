/*
 * Tests desktop notifications over D-Bus against a server that the test itself puts on the bus. A
 * post goes out without blocking, its answer comes back through a callback with an id or nothing,
 * and that id is the key under which a record is kept until the notification closes. Signals are
 * matched by sender and id before they are reported. Answers and signals arrive through the event
 * loop, so the tests spin it while they wait and use fixed pauses where nothing is supposed to
 * arrive.
 */
#include "platform/core/UserNotifications.h"

#include "tests/platform/QtPrinters.h"
#include "tests/support/BusPeer.h"
#include "tests/support/NotificationServerPeer.h"

#include <QDBusMessage>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using platform::UserNotifications;

namespace {

const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");

// Posts and waits for the server's answer, as the caller never does.
std::optional<quint32> postAndWait(UserNotifications& notifications,
                                   const UserNotifications::Notification& notification) {
    // Two levels: the outer optional tells whether the callback has run, the inner one whether an
    // id came with it.
    std::optional<std::optional<quint32>> answer;
    QObject context;
    notifications.post(notification, &context, [&](std::optional<quint32> id) { answer = id; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
    // No callback in time and a callback without an id both come out as an empty result, but only
    // the first has failed the expectation above.
    return answer.value_or(std::nullopt);
}

// Holds the bus connection that plays the server. Nothing is served until a test asks for it,
// which lets a test pick the capabilities, put up a silent server or do without one.
class UserNotificationsTest : public ::testing::Test {
protected:
    void startServer(QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body")}) {
        m_server = new NotificationServerPeer(std::move(capabilities));
        m_peer.serve(m_server, notificationsPath, QStringLiteral("org.freedesktop.Notifications"));
    }
    // The signal's content is the same whoever sends it; the connection passed in decides whether
    // it comes from the server or from a stranger.
    static void emitFrom(BusPeer& sender, const QString& name, const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(notificationsPath, notificationsInterface, name);
        signal.setArguments(arguments);
        ASSERT_TRUE(sender.send(signal));
    }
    // The body holds an ampersand and a tag so that escaping shows, and the path in userInfo lets
    // a test recognise the record.
    static UserNotifications::Notification finishedExtraction() {
        UserNotifications::Notification notification;
        notification.summary = QStringLiteral("Extraction finished");
        notification.body = QStringLiteral("Photos & <b>scans</b>");
        notification.actions = {{QStringLiteral("CloseIdentifier"), QStringLiteral("Close")},
                                {QStringLiteral("ExtractIdentifier"), QStringLiteral("View result")}};
        notification.category = QStringLiteral("kExtractCategory");
        notification.userInfo = {{QStringLiteral("ID"), QStringLiteral("kExtractCategory")},
                                 {QStringLiteral("path"), QStringLiteral("/home/u/Photos")}};
        return notification;
    }

    BusPeer m_peer;
    NotificationServerPeer* m_server = nullptr;
};

} // namespace

TEST_F(UserNotificationsTest, PostSendsActionsAndKeepsTheRecord) {
    startServer();
    UserNotifications notifications;
    const auto id = postAndWait(notifications, finishedExtraction());
    ASSERT_TRUE(id.has_value());
    const auto shown = m_server->last();
    EXPECT_EQ(shown.summary, QStringLiteral("Extraction finished"));
    EXPECT_EQ(shown.body, QStringLiteral("Photos & <b>scans</b>"))
        << "a server without markup gets the text as it is";
    // The pairs go out as one flat list, identifier then label, in the order given.
    EXPECT_EQ(shown.actions,
              (QStringList{QStringLiteral("CloseIdentifier"), QStringLiteral("Close"),
                           QStringLiteral("ExtractIdentifier"), QStringLiteral("View result")}));
    EXPECT_EQ(shown.appName, QStringLiteral("Braxen"));
    EXPECT_EQ(shown.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.qn.Braxen"));
    const auto records = notifications.delivered();
    ASSERT_TRUE(records.contains(*id));
    EXPECT_EQ(records.value(*id).category, QStringLiteral("kExtractCategory"));
    EXPECT_EQ(records.value(*id).userInfo.value(QStringLiteral("path")).toString(),
              QStringLiteral("/home/u/Photos"));

    // The same content posted again is a new notification with an id of its own and does not
    // replace the first.
    const auto second = postAndWait(notifications, finishedExtraction());
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, *id);
}

TEST_F(UserNotificationsTest, PostingFromAWorkerThreadIsReportedOnTheOwnersThread) {
    startServer();
    UserNotifications notifications;
    QSignalSpy invoked(&notifications, &UserNotifications::actionInvoked);
    std::optional<std::optional<quint32>> id;
    QObject context;
    bool onOwnersThread = false;
    // Jobs end on their own threads and post from there.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // The callback is expected from the owner's event loop, not on the worker, so it can write
        // to the test's locals without a lock.
        notifications.post(finishedExtraction(), &context, [&](std::optional<quint32> given) {
            onOwnersThread = QThread::currentThread() == notifications.thread();
            id = given;
        });
    }));
    worker->start();
    // This wait blocks the owner's thread and handles no events, so post() has to return in the
    // worker without the owner's help; the answer comes in the loop that follows.
    ASSERT_TRUE(worker->wait(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return id.has_value(); }, 10000));
    ASSERT_TRUE(id->has_value());
    EXPECT_TRUE(onOwnersThread);
    emitFrom(m_peer, QStringLiteral("ActionInvoked"), {**id, QStringLiteral("ExtractIdentifier")});
    ASSERT_TRUE(invoked.wait(5000));
    EXPECT_EQ(invoked.at(0).at(0).toUInt(), **id);
}

TEST_F(UserNotificationsTest, AServerThatNeverAnswersHoldsUpNothing) {
    auto* silent = new SilentNotificationServerPeer;
    m_peer.serve(silent, notificationsPath, QStringLiteral("org.freedesktop.Notifications"));
    UserNotifications notifications;
    QStringList order;
    QObject context;
    notifications.post(finishedExtraction(), &context,
                       [&](std::optional<quint32> id) { order << (id ? "shown" : "not shown"); });
    // Noted right after post(); if the callback ran inside the call, its entry would come first.
    order << QStringLiteral("returned");
    QTimer::singleShot(0, &context, [&] { order << QStringLiteral("next event"); });
    // Waits for the request to reach the server, so the silence that follows is the server's and
    // not a message still under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent->calls() > 0; }, 5000)) << "the server was never asked";
    QTest::qWait(100);
    EXPECT_EQ(order, (QStringList{QStringLiteral("returned"), QStringLiteral("next event")}));
    // The calls' time limit ends it, as a notification that was not shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 20000));
    EXPECT_EQ(order.last(), QStringLiteral("not shown"));
    EXPECT_TRUE(notifications.delivered().isEmpty());
}

TEST_F(UserNotificationsTest, APressThatOvertakesTheServersReplyIsStillOurs) {
    startServer();
    UserNotifications notifications;
    QSignalSpy invoked(&notifications, &UserNotifications::actionInvoked);
    // No callback here: waiting for the answer would remove the race this test is about.
    notifications.post(finishedExtraction());
    // The server has numbered it; its reply may not have reached us before the press does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_server->shown().isEmpty(); }, 5000));
    emitFrom(m_peer, QStringLiteral("ActionInvoked"),
             {m_server->last().id, QStringLiteral("ExtractIdentifier")});
    // The press may name an id the client does not know yet, so it must not be dropped as foreign
    // before the reply has arrived.
    ASSERT_TRUE(invoked.wait(5000));
    EXPECT_EQ(invoked.at(0).at(0).toUInt(), m_server->last().id);
}

TEST_F(UserNotificationsTest, BodyIsEscapedForAServerThatReadsMarkup) {
    startServer({QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")});
    UserNotifications notifications;
    ASSERT_TRUE(postAndWait(notifications, finishedExtraction()).has_value());
    // With markup announced, the tag has to reach the server as entities, or it would be read as
    // formatting and not shown as text.
    EXPECT_EQ(m_server->last().body, QStringLiteral("Photos &amp; &lt;b&gt;scans&lt;/b&gt;"));
}

TEST_F(UserNotificationsTest, EventsOfOurNotificationsFromTheServerOnlyAreReported) {
    startServer();
    UserNotifications notifications;
    QSignalSpy invoked(&notifications, &UserNotifications::actionInvoked);
    QSignalSpy closed(&notifications, &UserNotifications::closed);
    const auto id = postAndWait(notifications, finishedExtraction());
    ASSERT_TRUE(id.has_value());

    // Someone else on the bus speaking in the server's name, and the server about another client's id.
    BusPeer impostor;
    // Three presses, one valid: the first has the right id from the wrong sender, the second the
    // right sender with a foreign id.
    emitFrom(impostor, QStringLiteral("ActionInvoked"), {*id, QStringLiteral("ExtractIdentifier")});
    emitFrom(m_peer, QStringLiteral("ActionInvoked"), {*id + 100, QStringLiteral("ExtractIdentifier")});
    emitFrom(m_peer, QStringLiteral("ActionInvoked"), {*id, QStringLiteral("ExtractIdentifier")});
    ASSERT_TRUE(invoked.wait(5000));
    // Messages from two connections have no fixed order, so the impostor's may come after the
    // server's; the pause gives a late one time to be counted.
    QTest::qWait(200);
    ASSERT_EQ(invoked.count(), 1);
    EXPECT_EQ(invoked.at(0).at(0).toUInt(), *id);
    EXPECT_EQ(invoked.at(0).at(1).toString(), QStringLiteral("ExtractIdentifier"));
    const auto record = invoked.at(0).at(2).value<UserNotifications::Record>();
    EXPECT_EQ(record.userInfo.value(QStringLiteral("path")).toString(), QStringLiteral("/home/u/Photos"));
    EXPECT_EQ(record.category, QStringLiteral("kExtractCategory"));

    emitFrom(impostor, QStringLiteral("NotificationClosed"), {*id, quint32(2)});
    emitFrom(m_peer, QStringLiteral("NotificationClosed"), {*id, quint32(2)});
    ASSERT_TRUE(closed.wait(5000));
    QTest::qWait(200);
    ASSERT_EQ(closed.count(), 1);
    // The number 2 sent as the second argument arrives as this enum value.
    EXPECT_EQ(closed.at(0).at(1).value<UserNotifications::CloseReason>(),
              UserNotifications::CloseReason::Dismissed);
    EXPECT_FALSE(notifications.delivered().contains(*id)) << "a closed notification is forgotten";

    // Once closed, a late button press is no longer ours.
    emitFrom(m_peer, QStringLiteral("ActionInvoked"), {*id, QStringLiteral("ExtractIdentifier")});
    // There is no signal to wait for when none is expected, so a fixed pause comes before the
    // count.
    QTest::qWait(300);
    EXPECT_EQ(invoked.count(), 1);
}

TEST_F(UserNotificationsTest, ThePressCarriesTheActivationTokenTheServerSentBeforeIt) {
    startServer();
    UserNotifications notifications;
    QSignalSpy invoked(&notifications, &UserNotifications::actionInvoked);
    const auto id = postAndWait(notifications, finishedExtraction());
    ASSERT_TRUE(id.has_value());

    BusPeer impostor;
    emitFrom(m_peer, QStringLiteral("ActivationToken"), {*id, QStringLiteral("token-from-server")});
    // Sent second, so a token accepted from the wrong sender would be likely to overwrite the
    // right one.
    emitFrom(impostor, QStringLiteral("ActivationToken"), {*id, QStringLiteral("token-from-impostor")});
    // The two tokens travel on different connections; the pause lets both arrive before the press
    // that is to carry one.
    QTest::qWait(200);
    emitFrom(m_peer, QStringLiteral("ActionInvoked"), {*id, QStringLiteral("ExtractIdentifier")});
    ASSERT_TRUE(invoked.wait(5000));
    EXPECT_EQ(invoked.at(0).at(2).value<UserNotifications::Record>().activationToken,
              QStringLiteral("token-from-server"));
}

TEST_F(UserNotificationsTest, RemoveAsksTheServerToCloseOursOnly) {
    startServer();
    UserNotifications notifications;
    const auto id = postAndWait(notifications, finishedExtraction());
    ASSERT_TRUE(id.has_value());
    // The unknown id goes first, so a request wrongly sent for it would already be listed when the
    // valid one is seen.
    notifications.remove(*id + 7);
    notifications.remove(*id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_server->closeRequests().isEmpty(); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(m_server->closeRequests(), QList<quint32>{*id});
}

TEST_F(UserNotificationsTest, WithoutAServerPostingFailsQuietly) {
    // startServer() is not called, so nobody answers for the service; the callback still has to
    // run, without an id.
    UserNotifications notifications;
    EXPECT_FALSE(postAndWait(notifications, finishedExtraction()).has_value());
    EXPECT_TRUE(notifications.delivered().isEmpty());
}

TEST(UserNotificationsWithoutBus, PostingFailsQuietly) {
    // The address is read when the session bus is connected to, so it has to be changed before the
    // object is made.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/braxen-no-bus");
    UserNotifications notifications;
    UserNotifications::Notification notification;
    notification.summary = QStringLiteral("Done");
    EXPECT_FALSE(postAndWait(notifications, notification).has_value());
}
