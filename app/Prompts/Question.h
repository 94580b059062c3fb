#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace prompts {

/// Whether the application has begun to quit (or is gone): a question asked now is answered as
/// cancelled at once, since no window will ever show it.
bool applicationIsQuitting();

/// Runs `quit` once when the application begins to quit or goes away, or at once when it
/// already has; the returned connections end the watch.
QList<QMetaObject::Connection> whenApplicationQuits(std::function<void()> quit);

} // namespace prompts

/// One question that a worker thread asks the person at a window and waits on. It is settled
/// exactly once: by the answer, or as cancelled when the job stops, the window goes away or the
/// application quits, so that no thread is left waiting. Shared between the asking thread and
/// the main thread; every member is safe from any thread.
template <typename Answer>
class Question : public std::enable_shared_from_this<Question<Answer>> {
public:
    using Ptr = std::shared_ptr<Question>;

    /// A question whose cancellation answers `whenCancelled`; already cancelled when the
    /// application is quitting.
    static Ptr create(Answer whenCancelled) {
        Ptr question(new Question(std::move(whenCancelled)));
        std::weak_ptr<Question> weak = question;
        const auto connections = prompts::whenApplicationQuits([weak] {
            if (auto self = weak.lock())
                self->cancel();
        });
        std::lock_guard lock(question->m_mutex);
        question->m_connections << connections;
        return question;
    }

    ~Question() { disconnectAll(); }

    /// Settles the question with the answer; false when it was settled already.
    bool answer(Answer value) { return settle(std::move(value), false); }
    /// Settles the question as cancelled; false when it was settled already.
    bool cancel() { return settle(m_whenCancelled, true); }

    bool isSettled() const {
        std::lock_guard lock(m_mutex);
        return m_answer.has_value();
    }
    bool isCancelled() const {
        std::lock_guard lock(m_mutex);
        return m_cancelled;
    }

    /// Cancels the question when the object is destroyed, as a window that closes for good.
    void cancelWhenDestroyed(QObject* object) {
        if (!object) {
            cancel();
            return;
        }
        std::weak_ptr<Question> weak = this->shared_from_this();
        auto connection = QObject::connect(object, &QObject::destroyed, object, [weak] {
            if (auto self = weak.lock())
                self->cancel();
        });
        std::lock_guard lock(m_mutex);
        if (m_answer)
            QObject::disconnect(connection);
        else
            m_connections << connection;
    }

    /// Runs `work` on the main thread once the question is settled, however that came about
    /// (a job's stop is seen only by the waiting thread); not once the context is gone.
    void whenSettled(QObject* context, std::function<void()> work) {
        std::function<void()> run = [guard = QPointer<QObject>(context), work = std::move(work)] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, work] {
                    if (guard)
                        work();
                },
                Qt::QueuedConnection);
        };
        {
            std::lock_guard lock(m_mutex);
            if (!m_answer) {
                m_whenSettled.push_back(std::move(run));
                return;
            }
        }
        run();
    }

    /// Blocks the calling thread, which must not be the main thread, until the question is
    /// settled. `stopped` is looked at while waiting: once it holds, the question is cancelled.
    Answer wait(const std::function<bool()>& stopped = {}) {
        std::unique_lock lock(m_mutex);
        while (!m_answer) {
            if (!stopped) {
                m_settled.wait(lock);
                continue;
            }
            // A job's stop is a flag without a signal, so it is looked at a few times a second.
            if (m_settled.wait_for(lock, std::chrono::milliseconds(50),
                                   [this] { return m_answer.has_value(); }))
                break;
            lock.unlock();
            if (stopped())
                cancel();
            lock.lock();
        }
        Answer result = *m_answer;
        lock.unlock();
        disconnectAll();
        return result;
    }

    /// Asks on the main thread and waits for the answer: `present` runs on the main thread with
    /// the question, and shows whatever settles it. Without an application, once it quits, or
    /// when called on the main thread itself, the question is cancelled.
    static Answer ask(Answer whenCancelled, std::function<void(const Ptr&)> present,
                      const std::function<bool()>& stopped = {}) {
        Ptr question = create(std::move(whenCancelled));
        QCoreApplication* app = QCoreApplication::instance();
        // Asked on the main thread, the question could never be shown while it waits.
        if (!app || QThread::currentThread() == app->thread()) {
            question->cancel();
        } else {
            QMetaObject::invokeMethod(
                app,
                [question, present = std::move(present)] {
                    if (!question->isSettled())
                        present(question);
                },
                Qt::QueuedConnection);
        }
        return question->wait(stopped);
    }

private:
    explicit Question(Answer whenCancelled)
        : m_whenCancelled(std::move(whenCancelled)) {}

    bool settle(Answer value, bool cancelled) {
        std::vector<std::function<void()>> whenSettled;
        {
            std::lock_guard lock(m_mutex);
            if (m_answer)
                return false;
            m_answer = std::move(value);
            m_cancelled = cancelled;
            whenSettled.swap(m_whenSettled);
        }
        m_settled.notify_all();
        disconnectAll();
        for (const auto& run : whenSettled)
            run();
        return true;
    }

    void disconnectAll() {
        QList<QMetaObject::Connection> connections;
        {
            std::lock_guard lock(m_mutex);
            connections.swap(m_connections);
        }
        for (const auto& connection : connections)
            QObject::disconnect(connection);
    }

    const Answer m_whenCancelled;
    mutable std::mutex m_mutex;
    std::condition_variable m_settled;
    std::optional<Answer> m_answer;
    bool m_cancelled = false;
    QList<QMetaObject::Connection> m_connections;
    std::vector<std::function<void()>> m_whenSettled;
};
