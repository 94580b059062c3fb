#pragma once

#include "platform/core/Operation.h"

#include <QString>
#include <memory>
#include <vector>

class QThreadPool;

namespace platform {

namespace detail {
class OperationQueueCore;
}

/// A named queue that starts its operations on threads of its own, at most a given number
/// running at once, higher priorities first among those waiting and in the order added
/// among equals. An operation stays in the queue until it has finished; an asynchronous
/// one takes its place among the running ones until it says so, not only while its
/// start() runs.
class OperationQueue {
public:
    explicit OperationQueue(const QString& name, int maxConcurrentOperationCount = 1);
    /// Starts nothing more and waits for start() calls in progress; operations still
    /// running go on without their queue.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    QString name() const;
    int maxConcurrentOperationCount() const;
    /// Values below 1 count as 1.
    void setMaxConcurrentOperationCount(int count);

    /// An operation belongs to one queue once; adding it again, or a finished one, does nothing.
    void addOperation(std::shared_ptr<Operation> operation);
    /// The operations still in the queue, waiting or running, in the order added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    int operationCount() const;

private:
    std::unique_ptr<QThreadPool> m_pool;
    std::shared_ptr<detail::OperationQueueCore> m_core;
};

} // namespace platform
