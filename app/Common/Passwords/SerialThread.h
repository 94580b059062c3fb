#pragma once

#include <QCoreApplication>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace passwords {

/// One thread that runs the work given to it in order.
class SerialThread {
public:
    SerialThread()
        : m_thread([this] { run(); }) {}
    ~SerialThread() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        // The last owner may let go from inside a piece of work; the thread then ends by itself.
        if (std::this_thread::get_id() == m_thread.get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    SerialThread(const SerialThread&) = delete;
    SerialThread& operator=(const SerialThread&) = delete;

    /// Queues `work` behind what is already given, and returns at once.
    void perform(std::function<void()> work) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(work));
        }
        m_wake.notify_all();
    }

    void performAndWait(const std::function<void()>& work) {
        if (std::this_thread::get_id() == m_thread.get_id()) {
            work();
            return;
        }
        bool done = false;
        std::condition_variable finished;
        std::unique_lock lock(m_mutex);
        m_queue.push_back([&] {
            work();
            std::lock_guard doneLock(m_mutex);
            done = true;
            finished.notify_all();
        });
        m_wake.notify_all();
        finished.wait(lock, [&] { return done; });
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            std::function<void()> work = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            work();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

namespace detail {
inline SerialThread*& keychainThreadSlot() {
    static SerialThread* slot = nullptr;
    return slot;
}
} // namespace detail

/// The one thread on which windows reach the keychain, which may wait for a prompt, so that no
/// window waits. It ends, after the work given to it, as the application object goes: never
/// while the process tears down what that work uses.
inline SerialThread& keychainThread() {
    static std::once_flag made;
    std::call_once(made, [] {
        detail::keychainThreadSlot() = new SerialThread;
        qAddPostRoutine([] { delete std::exchange(detail::keychainThreadSlot(), nullptr); });
    });
    return *detail::keychainThreadSlot();
}

} // namespace passwords
