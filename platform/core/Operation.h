#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

namespace detail {
class OperationQueueCore;
}

/// One unit of work that an OperationQueue starts on one of its threads. A plain operation
/// runs main() and is finished when it returns; an asynchronous one overrides start(),
/// isExecuting() and isFinished() and announces its own state changes, so it counts as
/// running until it says it has finished. Always held by a shared pointer.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    /// The keys under which state changes are announced.
    static const QString isReadyKey;
    static const QString isExecutingKey;
    static const QString isFinishedKey;
    static const QString isCancelledKey;

    /// Queue priorities: higher ones start first among waiting operations.
    static constexpr int priorityVeryLow = -8;
    static constexpr int priorityLow = -4;
    static constexpr int priorityNormal = 0;
    static constexpr int priorityHigh = 4;
    static constexpr int priorityVeryHigh = 8;

    Operation() = default;
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    void setQueuePriority(int priority) { m_priority = priority; }
    int queuePriority() const { return m_priority; }

    /// Run once, after the operation has finished and left its queue, on the thread that
    /// finished it.
    void setCompletionBlock(std::function<void()> block);

    bool isCancelled() const { return m_cancelled; }
    /// Raises the cancelled flag. A plain operation that has not started then finishes
    /// without running main().
    virtual void cancel();

    virtual bool isReady() const { return true; }
    virtual bool isExecuting() const { return m_executing; }
    virtual bool isFinished() const { return m_finished; }
    virtual bool isAsynchronous() const { return false; }

    /// Called by the queue on one of its threads.
    virtual void start();
    /// The work of a plain operation.
    virtual void main() {}

protected:
    /// Subclasses that keep their own state announce every change of it with this pair.
    void willChangeValue(const QString& key);
    void didChangeValue(const QString& key);

private:
    friend class detail::OperationQueueCore;
    std::function<void()> takeCompletionBlock();

    std::mutex m_mutex;
    std::weak_ptr<detail::OperationQueueCore> m_queue;
    bool m_enqueued = false;
    std::function<void()> m_completionBlock;
    std::atomic<int> m_priority{priorityNormal};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_executing{false};
    std::atomic<bool> m_finished{false};
};

} // namespace platform
