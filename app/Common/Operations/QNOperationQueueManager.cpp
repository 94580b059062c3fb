#include "app/Common/Operations/QNOperationQueueManager.h"

#include "app/Common/Settings/QNDefaults.h"

#include <algorithm>

QNOperationQueueManager::~QNOperationQueueManager() = default;

int QNOperationQueueManager::maximumTasks() {
    return int(std::clamp<qint64>(QNDefaults::integer(QStringLiteral("MaximumTasks"), 3), 1, 10));
}

platform::OperationQueue& QNOperationQueueManager::actionQueue() {
    std::lock_guard lock(m_mutex);
    if (!m_actionQueue)
        m_actionQueue = std::make_unique<platform::OperationQueue>(queueName, maximumTasks());
    return *m_actionQueue;
}
