/*
 * Checks NotificationCenter from a caller's side: observers register a name, an optional sender, a
 * context object and a callback, and post() runs the matching callbacks before it returns. No
 * event loop turns here, so results are read straight after each post. An observer falls silent
 * once its context is destroyed or its id is removed.
 */
#include "platform/core/NotificationCenter.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, DeliversByNameAndObjectOnThePostersThread) {
    NotificationCenter center;
    QObject context;
    QObject sender;
    QObject other;
    QStringList byName;
    QStringList bySender;
    QVariantMap info;
    Qt::HANDLE deliveredOn = nullptr;
    center.addObserver(QStringLiteral("Loaded"), nullptr, &context, [&](const Notification& n) {
        byName << n.name;
        info = n.userInfo;
        deliveredOn = QThread::currentThreadId();
    });
    // A null object, as above, hears the name from any sender; this one hears it from sender
    // alone, so the post by other reaches only byName.
    center.addObserver(QStringLiteral("Loaded"), &sender, &context,
                       [&](const Notification& n) { bySender << n.name; });

    center.post(QStringLiteral("Other"));
    center.post(QStringLiteral("Loaded"), &other, {{QStringLiteral("files"), QStringList{"/a"}}});
    EXPECT_EQ(byName, QStringList{"Loaded"});
    EXPECT_EQ(info.value(QStringLiteral("files")).toStringList(), QStringList{"/a"});
    EXPECT_TRUE(bySender.isEmpty()) << "an observer of one object hears nothing of another";

    Qt::HANDLE posterThread = nullptr;
    std::thread poster([&] {
        posterThread = QThread::currentThreadId();
        center.post(QStringLiteral("Loaded"), &sender);
    });
    // join() orders the worker's writes before the reads below, so the captured variables need no
    // lock.
    poster.join();
    EXPECT_EQ(deliveredOn, posterThread);
    EXPECT_EQ(bySender, QStringList{"Loaded"});
}

TEST(NotificationCenter, ObserverEndsWithItsContextOrWhenItRemovesItself) {
    NotificationCenter center;
    int heard = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver(QStringLiteral("N"), nullptr, context.get(), [&](const Notification&) { ++heard; });
    QObject selfContext;
    // Captured by reference because the id exists only once addObserver has returned; the callback
    // first reads it during a post.
    NotificationCenter::ObserverId self = 0;
    int selfHeard = 0;
    self = center.addObserver(QStringLiteral("N"), nullptr, &selfContext, [&](const Notification&) {
        ++selfHeard;
        center.removeObserver(self);
    });

    center.post(QStringLiteral("N"));
    context.reset();
    center.post(QStringLiteral("N"));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(selfHeard, 1);
}
