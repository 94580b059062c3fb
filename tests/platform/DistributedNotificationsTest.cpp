/*
 * Posts notifications over the session bus and checks who receives them. Delivery goes through the
 * Qt event loop, so the tests first let the subscriptions settle, then post, then handle events
 * until the result is there. The callbacks append to local lists captured by reference, which the
 * checks read afterwards. One test sends from a separate process, and the last runs with a bus
 * address that leads nowhere.
 */
#include "platform/core/DistributedNotifications.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using platform::DistributedNotifications;

namespace {

// Runs the event loop until the condition holds or two seconds have passed.
template <typename Condition>
bool waitFor(Condition condition) {
    QDeadlineTimer deadline(2000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met in the last round of events still counts.
    return condition();
}

// Lets the bus take our match rules before anything is posted.
void settle() {
    QDeadlineTimer deadline(200);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(DistributedNotifications, ObserversGetTheirNameOnlyUntilTheirContextGoes) {
    auto context = std::make_unique<QObject>();
    QStringList wanted;
    QStringList other;
    ASSERT_TRUE(DistributedNotifications::observe(QStringLiteral("com.qn.test.wanted"), context.get(),
                                                  [&](const QString& object) { wanted.append(object); }));
    ASSERT_TRUE(DistributedNotifications::observe(QStringLiteral("com.qn.test.other"), context.get(),
                                                  [&](const QString& object) { other.append(object); }));
    settle();
    DistributedNotifications::post(QStringLiteral("com.qn.test.wanted"), QStringLiteral("com.qn.Braxen"));
    DistributedNotifications::post(QStringLiteral("com.qn.test.wanted"));
    ASSERT_TRUE(waitFor([&] { return wanted.size() == 2; }));
    // Both posts arrive in the order sent, and the one without an object comes as an empty string.
    EXPECT_EQ(wanted, (QStringList{QStringLiteral("com.qn.Braxen"), QString()}));
    EXPECT_TRUE(other.isEmpty());

    context.reset();
    DistributedNotifications::post(QStringLiteral("com.qn.test.wanted"), QStringLiteral("late"));
    // Silence can only be shown by leaving time for a delivery, so 200 ms of event handling pass
    // before the count is checked.
    settle();
    EXPECT_EQ(wanted.size(), 2) << "an observer outlived its context";
}

TEST(DistributedNotifications, ANotificationFromAnotherProcessArrives) {
    QObject context;
    QStringList received;
    ASSERT_TRUE(DistributedNotifications::observe(QStringLiteral("KillLaucher"), &context,
                                                  [&](const QString& object) { received.append(object); }));
    settle();
    // The signal carries two strings, the name and then the object. execute() blocks without
    // running the event loop, so the callback runs no earlier than in waitFor.
    const int exitCode = QProcess::execute(
        QStringLiteral("dbus-send"),
        {QStringLiteral("--session"), QStringLiteral("--type=signal"),
         QStringLiteral("/com/qn/Notifications"), QStringLiteral("com.qn.Notifications.Posted"),
         QStringLiteral("string:KillLaucher"), QStringLiteral("string:com.qn.Braxen")});
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{QStringLiteral("com.qn.Braxen")});
}

TEST(DistributedNotifications, WithoutASessionBusNothingHappens) {
    // A bus connection reads this address when it opens, so it has to be set before the session
    // bus is used.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/braxen-no-bus");
    QObject context;
    bool called = false;
    EXPECT_FALSE(DistributedNotifications::observe(QStringLiteral("n"), &context,
                                                   [&](const QString&) { called = true; }));
    DistributedNotifications::post(QStringLiteral("n"));
    settle();
    EXPECT_FALSE(called);
}
