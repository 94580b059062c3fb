/*
 * Checks how a worker blocked in Question::ask is released: by an answer, by its stop condition,
 * by the end of a widget it is tied to, or by the application quitting. A helper asks on a second
 * thread and hands the question to the test, which settles it from the main thread and reads the
 * result from a future. Every ask passes -1 as the value for a question that ends without an
 * answer.
 */
#include "app/Prompts/Question.h"

#include "tests/app/Prompts/PromptFixture.h"

#include <QTimer>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

using prompts_test::waitFor;

namespace {

/// Asks on a thread of its own; the main thread sees the question once it is presented.
struct AskingThread {
    std::atomic<int> presented{0};
    Question<int>::Ptr question;
    std::mutex mutex;
    // A future from std::async waits for its thread when destroyed. As the last member it goes
    // first, while the question and the mutex the worker uses still exist.
    std::future<int> answer;

    explicit AskingThread(std::function<bool()> stopped = {}) {
        answer = std::async(std::launch::async, [this, stopped] {
            return Question<int>::ask(
                -1,
                [this](const Question<int>::Ptr& asked) {
                    std::lock_guard lock(mutex);
                    question = asked;
                    // Counted after the question is stored, so a test that has seen 1 can read the
                    // pointer.
                    ++presented;
                },
                stopped);
        });
    }
    bool finished() { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};

} // namespace

TEST(Question, TheWorkerWakesOnTheAnswerAndOnlyTheFirstSettlementCounts) {
    AskingThread asking;
    ASSERT_TRUE(waitFor([&] { return asking.presented == 1; }));
    EXPECT_FALSE(asking.finished());
    EXPECT_TRUE(asking.question->answer(7));
    EXPECT_FALSE(asking.question->cancel());
    EXPECT_FALSE(asking.question->answer(8));
    ASSERT_TRUE(waitFor([&] { return asking.finished(); }));
    EXPECT_EQ(asking.answer.get(), 7);
    EXPECT_FALSE(asking.question->isCancelled());
}

TEST(Question, TheWorkerWakesWhenItsJobStopsOrThePresenterGoesAway) {
    std::atomic<bool> stop{false};
    AskingThread stopped([&] { return stop.load(); });
    ASSERT_TRUE(waitFor([&] { return stopped.presented == 1; }));
    stop = true;
    ASSERT_TRUE(waitFor([&] { return stopped.finished(); }));
    EXPECT_EQ(stopped.answer.get(), -1);
    EXPECT_TRUE(stopped.question->isCancelled());

    AskingThread orphaned;
    ASSERT_TRUE(waitFor([&] { return orphaned.presented == 1; }));
    auto* window = new QWidget;
    orphaned.question->cancelWhenDestroyed(window);
    EXPECT_FALSE(orphaned.finished());
    delete window;
    ASSERT_TRUE(waitFor([&] { return orphaned.finished(); }));
    EXPECT_EQ(orphaned.answer.get(), -1);
}

TEST(Question, AskedOnTheMainThreadItIsCancelledRatherThanWaitingForever) {
    bool presented = false;
    EXPECT_EQ(Question<int>::ask(-1, [&](const Question<int>::Ptr&) { presented = true; }), -1);
    // Runs whatever the call may have posted, so a late presentation would be noticed.
    QApplication::processEvents();
    EXPECT_FALSE(presented);
}

TEST(Question, QuittingCancelsTheOpenQuestionAndEveryLaterOne) {
    AskingThread asking;
    ASSERT_TRUE(waitFor([&] { return asking.presented == 1; }));
    // The timer fires once exec() is running; a quit before that would have no effect.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    ASSERT_TRUE(waitFor([&] { return asking.finished(); }, 5000));
    EXPECT_EQ(asking.answer.get(), -1);

    // Nothing is presented once the application is going: the asker returns at once.
    AskingThread late;
    ASSERT_TRUE(waitFor([&] { return late.finished(); }, 5000));
    EXPECT_EQ(late.answer.get(), -1);
    EXPECT_EQ(late.presented, 0);
}
