#pragma once

#include "platform/core/OperationQueue.h"

#include <memory>
#include <mutex>

/// Owns the action queue on which every extraction and compression of the main window
/// runs. The queue is made on first use, as wide as "MaximumTasks" says then; a later
/// change of the setting reaches the next queue, that is, the next launch.
class QNOperationQueueManager {
public:
    static inline const QString queueName = QStringLiteral("com.qn.queue.default");

    /// Stops starting operations and waits for start() calls in progress.
    ~QNOperationQueueManager();

    platform::OperationQueue& actionQueue();

    /// "MaximumTasks" (3 when unset) within the 1 to 10 that the preferences offer, so a
    /// damaged value can neither stall the queue nor unleash it.
    static int maximumTasks();

private:
    std::mutex m_mutex;
    std::unique_ptr<platform::OperationQueue> m_actionQueue;
};
