/*
 * Checks the channel that passes messages between processes through a file in the group container
 * and a distributed notification. A sender writes the file and notifies; the listener is then
 * handed what the file holds at that moment, not what was sent. The listening tests run the event
 * loop through waitFor(), as delivery depends on it, and register the archived class name before
 * any message is written or read.
 */
#include "app/Common/Shared/MessageChannel.h"

#include "app/Common/Shared/GlobalVariables.h"
#include "app/Common/Shared/WormMessage.h"
#include "platform/core/DistributedNotifications.h"
#include "platform/core/Paths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Handles events for at most 20 ms a turn until the condition holds or the time is up. The
// condition is checked once more at the end, so an event that arrives in the last turn still
// counts.
template <typename Condition>
bool waitFor(Condition condition, int msecs = 2000) {
    QDeadlineTimer deadline(msecs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// The condition is never true, so this always spends the full 200 ms on events. The tests call it
// between listen() and the first message.
void settle() {
    waitFor([] { return false; }, 200);
}

platform::KeyedObject message(WormMessageAction action, const QString& path) {
    return std::make_shared<WormMessage>(action, QList<QUrl>{QUrl::fromLocalFile(path)});
}

} // namespace

TEST(MessageChannel, AListenerGetsEachMessageOnItsContextsThread) {
    WormMessage::registerArchivedClassName();
    const MessageChannel channel = MessageChannel::inApplicationGroup();
    EXPECT_EQ(channel.folder(), platform::Paths::groupContainer() + QStringLiteral("/wormhole"));
    QObject context;
    QList<std::shared_ptr<const WormMessage>> received;
    bool onMainThread = true;
    ASSERT_TRUE(channel.listen(GlobalVariables::RightMouseIdentifier, WormMessage::archiveClasses(), &context,
                               [&](const QVariant& object) {
                                   // One call on another thread turns the flag false for good, so
                                   // the check at the end covers all deliveries.
                                   onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
                                   received.append(WormMessage::fromObject(object));
                               }));
    settle();
    // The sending side is another instance, as in the plug-in's process.
    const MessageChannel sender = MessageChannel::inApplicationGroup();
    ASSERT_TRUE(sender.send(message(WormMessageAction::archive, QStringLiteral("/home/u/a b")),
                            GlobalVariables::RightMouseIdentifier));
    ASSERT_TRUE(waitFor([&] { return received.size() == 1; }));
    // The pointer is checked before use, as fromObject() need not yield a message for every
    // object.
    ASSERT_TRUE(received.front());
    EXPECT_EQ(received.front()->action(), WormMessageAction::archive);
    EXPECT_EQ(received.front()->selectedUrls(),
              QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/u/a b"))});
    EXPECT_TRUE(onMainThread);
    // Delivery does not use the file up; it stays until the next message replaces it.
    EXPECT_TRUE(QFile::exists(channel.folder() + QStringLiteral("/com.qn.rightmouse.action.archive")));
}

TEST(MessageChannel, TheFileHoldsOnlyTheLatestMessage) {
    WormMessage::registerArchivedClassName();
    const MessageChannel channel = MessageChannel::inApplicationGroup();
    QObject context;
    QList<QVariant> received;
    ASSERT_TRUE(channel.listen(GlobalVariables::RightMouseIdentifier, WormMessage::archiveClasses(), &context,
                               [&](const QVariant& object) { received.append(object); }));
    settle();
    ASSERT_TRUE(channel.send(message(WormMessageAction::extract, QStringLiteral("/first")),
                             GlobalVariables::RightMouseIdentifier));
    // Sent without running the event loop in between, so the second message can replace the first
    // before the listener reads it.
    ASSERT_TRUE(channel.send(message(WormMessageAction::preview, QStringLiteral("/second")),
                             GlobalVariables::RightMouseIdentifier));
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    // Both notifications read the file after the second write, so the first can be lost.
    for (const QVariant& object : received) {
        const auto read = WormMessage::fromObject(object);
        ASSERT_TRUE(read);
        // An extract message means the first file was read in time, which is allowed. If the
        // action is preview, the path has to be that of the second message, so a mix of both would
        // fail.
        if (read->action() == WormMessageAction::extract)
            continue;
        EXPECT_EQ(read->selectedUrls().value(0).path(), QStringLiteral("/second"));
    }
    // A direct read, without a notification, shows what the file finally holds.
    const auto now = WormMessage::fromObject(
        channel.read(GlobalVariables::RightMouseIdentifier, WormMessage::archiveClasses()));
    ASSERT_TRUE(now);
    EXPECT_EQ(now->action(), WormMessageAction::preview);
}

TEST(MessageChannel, ADamagedOrMissingMessageReachesTheListenerAsNothing) {
    WormMessage::registerArchivedClassName();
    const MessageChannel channel = MessageChannel::inApplicationGroup();
    const QString path = channel.messagePath(GlobalVariables::RightMouseIdentifier);
    QObject context;
    QList<QVariant> received;
    ASSERT_TRUE(channel.listen(GlobalVariables::RightMouseIdentifier, WormMessage::archiveClasses(), &context,
                               [&](const QVariant& object) { received.append(object); }));
    settle();
    const QByteArray damaged("bplist00\x01\x02\x03 torn message", 22);
    {
        // The block closes the file, so the bytes are written out before the notification goes
        // off.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    // Posted by hand, because send() would put a valid message in place of the damaged one.
    platform::DistributedNotifications::post(GlobalVariables::RightMouseIdentifier);
    ASSERT_TRUE(waitFor([&] { return received.size() == 1; }));
    // The listener is still called, with an invalid QVariant, so its code has to expect one.
    EXPECT_FALSE(received.back().isValid());
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged) << "a reader changed the message file";
    kept.close();

    // With the file gone, the same notification leads to the same result as a damaged file.
    QFile::remove(path);
    platform::DistributedNotifications::post(GlobalVariables::RightMouseIdentifier);
    ASSERT_TRUE(waitFor([&] { return received.size() == 2; }));
    EXPECT_FALSE(received.back().isValid());
}

TEST(MessageChannel, IdentifiersThatAreNoPlainFileNameAreRefused) {
    const MessageChannel channel = MessageChannel::inApplicationGroup();
    QObject context;
    // An identifier becomes part of a file name, so an empty one, a parent folder and anything
    // with a slash are refused, for sending as for listening.
    for (const QString& identifier :
         {QString(), QStringLiteral(".."), QStringLiteral("../escape"), QStringLiteral("a/b")}) {
        EXPECT_FALSE(channel.send(message(WormMessageAction::extract, QStringLiteral("/x")), identifier))
            << identifier.toStdString();
        EXPECT_FALSE(channel.listen(identifier, {}, &context, [](const QVariant&) {}))
            << identifier.toStdString();
    }
    // The channel's folder lies directly in the group container, so this is where "../escape"
    // would have ended up.
    EXPECT_FALSE(QFile::exists(platform::Paths::groupContainer() + QStringLiteral("/escape.archive")));
}
