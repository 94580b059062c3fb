/*
 * Drives OperationQueue with two kinds of operation: one that stays executing until the test calls
 * finish(), and one that only overrides main(). The held kind lets a test freeze the queue in a
 * known state and then look at width, priority or cancellation. Queue threads write to a shared
 * Journal while the test thread polls it through QTest::qWaitFor. The Journal, counters and queue
 * are locals of each test, and the callbacks refer to them by reference.
 */
#include "platform/core/OperationQueue.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>

using platform::Operation;
using platform::OperationQueue;

namespace {

/// Records what the queue did with the operations of one test.
struct Journal {
    // Guards the fields below: operations write them from queue threads while the test thread
    // reads.
    std::mutex mutex;
    // Standard strings: Qt's shared lists are not instrumented for the race checker.
    std::vector<std::string> started;
    std::vector<std::string> completed;
    int running = 0;
    int mostRunning = 0;
    bool startedOnMainThread = false;

    void didStart(const QString& name) {
        std::lock_guard lock(mutex);
        started.push_back(name.toStdString());
        // Raised under the lock, so the peak is exact: two overlapping starts take running to 1
        // and then 2, and mostRunning stays 2 after didFinish() lowers running again.
        mostRunning = std::max(mostRunning, ++running);
        startedOnMainThread |= QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    void didFinish() {
        std::lock_guard lock(mutex);
        --running;
    }
    // Returns a copy, so a polling lambda can compare it after the lock is released.
    std::vector<std::string> startedNames() {
        std::lock_guard lock(mutex);
        return started;
    }
};

/// Counts as running from start() until finish() is called, as archive jobs do.
class HeldOperation : public Operation {
public:
    HeldOperation(QString name, Journal& journal)
        : m_name(std::move(name))
        , m_journal(journal) {}

    bool isAsynchronous() const override { return true; }
    bool isExecuting() const override { return m_state == 1; }
    bool isFinished() const override { return m_state == 2; }

    // Returns with the operation still executing; only finish() ends it. The state is stored
    // between the two notifications, so isExecuting() already gives the new answer when
    // didChangeValue() is called.
    void start() override {
        m_journal.didStart(m_name);
        willChangeValue(isExecutingKey);
        m_state = 1;
        didChangeValue(isExecutingKey);
    }
    void finish() {
        // Must come before the state change. Once isFinished() is true the queue may start a
        // successor, and if running had not been lowered yet, a queue of width 2 could be recorded
        // as running 3.
        m_journal.didFinish();
        willChangeValue(isFinishedKey);
        m_state = 2;
        didChangeValue(isFinishedKey);
    }

private:
    QString m_name;
    Journal& m_journal;
    // Atomic because start() writes it on a queue thread while the test thread polls
    // isExecuting().
    std::atomic<int> m_state{0};
};

class PlainOperation : public Operation {
public:
    explicit PlainOperation(std::atomic<int>& runs)
        : m_runs(runs) {}
    void main() override { ++m_runs; }

private:
    std::atomic<int>& m_runs;
};

std::shared_ptr<HeldOperation> held(const QString& name, Journal& journal,
                                    int priority = Operation::priorityNormal) {
    auto operation = std::make_shared<HeldOperation>(name, journal);
    operation->setQueuePriority(priority);
    // The name is copied because the parameter ends with this call; the journal is only
    // referenced, so it must outlive the operation.
    operation->setCompletionBlock([&journal, name] {
        std::lock_guard lock(journal.mutex);
        journal.completed.push_back(name.toStdString());
    });
    return operation;
}

} // namespace

TEST(OperationQueue, RunsAtMostItsWidthOfAsynchronousOperationsOffTheMainThread) {
    Journal journal;
    OperationQueue queue(QStringLiteral("test.width"), 2);
    std::vector<std::shared_ptr<HeldOperation>> operations;
    for (int i = 0; i < 5; ++i) {
        operations.push_back(held(QString::number(i), journal));
        queue.addOperation(operations.back());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return journal.startedNames().size() == 2; }));
    // Gives a wrongly started third operation time to show itself, since there is no event to wait
    // for when nothing should happen.
    QTest::qWait(50);
    EXPECT_EQ(journal.startedNames().size(), 2) << "start() returning must not free a place";
    EXPECT_EQ(queue.operationCount(), 5);

    // Finishing in the order of adding keeps the waits short: 0 and 1 hold the two places, ending
    // 0 lets 2 in, ending 1 lets 3 in, and so on.
    for (auto& operation : operations) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return operation->isExecuting(); }));
        operation->finish();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.operationCount() == 0; }));
    std::lock_guard lock(journal.mutex);
    EXPECT_EQ(journal.mostRunning, 2);
    // Operations started together race to their threads; the order is the priority test's.
    std::sort(journal.started.begin(), journal.started.end());
    EXPECT_EQ(journal.started, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(journal.completed.size(), 5);
    EXPECT_FALSE(journal.startedOnMainThread);
}

TEST(OperationQueue, StartsHigherPrioritiesFirstAndEqualOnesInOrder) {
    Journal journal;
    OperationQueue queue(QStringLiteral("test.priority"), 1);
    // Occupies the only place, so that the four operations below are all waiting before the queue
    // has to choose among them.
    auto first = held(QStringLiteral("first"), journal);
    queue.addOperation(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isExecuting(); }));

    std::vector<std::shared_ptr<HeldOperation>> waiting{
        held(QStringLiteral("low1"), journal, Operation::priorityVeryLow),
        held(QStringLiteral("low2"), journal, Operation::priorityVeryLow),
        held(QStringLiteral("normal"), journal, Operation::priorityNormal),
        held(QStringLiteral("high"), journal, Operation::priorityHigh),
    };
    for (const auto& operation : waiting)
        queue.addOperation(operation);
    first->finish();
    for (int i = 0; i < int(waiting.size()); ++i) {
        // The i + 2 counts first plus the waiting operations started so far: at i = 0 the journal
        // holds first and high.
        ASSERT_TRUE(QTest::qWaitFor([&] { return int(journal.startedNames().size()) == i + 2; }));
        for (const auto& operation : waiting) {
            if (operation->isExecuting())
                operation->finish();
        }
    }
    EXPECT_EQ(journal.startedNames(), (std::vector<std::string>{"first", "high", "normal", "low1", "low2"}));
}

TEST(OperationQueue, CancelledWaitingOperationNeverRunsButCompletesAndLeaves) {
    Journal journal;
    OperationQueue queue(QStringLiteral("test.cancel"), 1);
    auto blocker = held(QStringLiteral("blocker"), journal);
    queue.addOperation(blocker);
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocker->isExecuting(); }));

    std::atomic<int> runs = 0;
    std::atomic<int> completions = 0;
    auto plain = std::make_shared<PlainOperation>(runs);
    plain->setCompletionBlock([&] { ++completions; });
    queue.addOperation(plain);
    EXPECT_EQ(queue.operationCount(), 2);
    // Cancelled while still waiting behind blocker. Its main() must be skipped, yet it has to end
    // up finished, or the count would never reach 0.
    plain->cancel();
    blocker->finish();

    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.operationCount() == 0; }));
    EXPECT_TRUE(plain->isFinished());
    EXPECT_EQ(runs, 0);
    // The count can reach 0 before the completion block has run, so this pause lets it arrive and
    // would also reveal a second call.
    QTest::qWait(20);
    EXPECT_EQ(completions, 1);
}

TEST(OperationQueue, PlainOperationRunsOnceAndIsNotQueuedTwice) {
    std::atomic<int> runs = 0;
    std::atomic<int> completions = 0;
    OperationQueue queue(QStringLiteral("test.plain"), 3);
    auto plain = std::make_shared<PlainOperation>(runs);
    plain->setCompletionBlock([&] {
        // The operation has left the queue by the time its completion runs.
        EXPECT_EQ(queue.operationCount(), 0);
        ++completions;
    });
    queue.addOperation(plain);
    // Added again while it is queued, running or already done, depending on how far the queue's
    // thread has got; the later add comes after completion. Neither may run it again.
    queue.addOperation(plain);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions == 1; }));
    queue.addOperation(plain);
    QTest::qWait(20);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(queue.name(), QStringLiteral("test.plain"));
}
