/*
 * Runs operations on a thread pool, with a shared core doing the bookkeeping. An added operation
 * becomes an entry, schedule hands the best waiting entry to the pool, and the operation's start
 * announces its changes through didChangeValue. The core's changed method then drops a finished
 * entry, schedules again and runs the completion block. The core's mutex guards the entries, the
 * width and the pool pointer, and it is not recursive, so callers release it before schedule.
 */
#include "platform/core/OperationQueue.h"

#include <QDebug>
#include <QThreadPool>
#include <algorithm>

namespace platform {

const QString Operation::isReadyKey = QStringLiteral("isReady");
const QString Operation::isExecutingKey = QStringLiteral("isExecuting");
const QString Operation::isFinishedKey = QStringLiteral("isFinished");
const QString Operation::isCancelledKey = QStringLiteral("isCancelled");

namespace detail {

/// The queue's shared state; operations reach it weakly, so an operation that outlives its
/// queue announces into nothing.
class OperationQueueCore : public std::enable_shared_from_this<OperationQueueCore> {
public:
    OperationQueueCore(QString name, int width, QThreadPool* pool)
        : m_name(std::move(name))
        , m_width(std::max(1, width))
        , m_pool(pool) {}

    QString name() const { return m_name; }

    int width() const {
        std::lock_guard lock(m_mutex);
        return m_width;
    }

    void setWidth(int width) {
        {
            std::lock_guard lock(m_mutex);
            m_width = std::max(1, width);
            if (m_pool)
                m_pool->setMaxThreadCount(m_width);
        }
        schedule();
    }

    // With no pool, schedule returns at once, so entries still waiting are never started.
    void detachPool() {
        std::lock_guard lock(m_mutex);
        m_pool = nullptr;
    }

    void add(std::shared_ptr<Operation> operation) {
        {
            std::lock_guard opLock(operation->m_mutex);
            if (operation->m_enqueued || operation->isFinished()) {
                qWarning() << "OperationQueue" << m_name << ": operation already queued or finished";
                return;
            }
            // The flag is not lowered again, so an operation that was once queued cannot be added
            // to this or another queue.
            operation->m_enqueued = true;
            // Set before the entry becomes visible to schedule, so the operation's first
            // announcement already finds its queue.
            operation->m_queue = weak_from_this();
        }
        {
            std::lock_guard lock(m_mutex);
            m_entries.push_back({std::move(operation), false});
        }
        schedule();
    }

    std::vector<std::shared_ptr<Operation>> operations() const {
        std::lock_guard lock(m_mutex);
        std::vector<std::shared_ptr<Operation>> result;
        result.reserve(m_entries.size());
        for (const Entry& entry : m_entries)
            result.push_back(entry.operation);
        return result;
    }

    int count() const {
        std::lock_guard lock(m_mutex);
        return int(m_entries.size());
    }

    // Runs on the announcing thread. A repeated finish finds no entry and returns, so the block is
    // not run twice. The entry goes first, then its place is given away, then the block runs with
    // no lock held and may use the queue.
    void changed(Operation* operation, const QString& key) {
        if (key == Operation::isFinishedKey && operation->isFinished()) {
            std::shared_ptr<Operation> done;
            {
                std::lock_guard lock(m_mutex);
                const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                             [&](const Entry& e) { return e.operation.get() == operation; });
                if (it == m_entries.end())
                    return;
                // Keeps the operation alive after its entry is erased, until the block has been
                // taken and run.
                done = std::move(it->operation);
                m_entries.erase(it);
            }
            schedule();
            if (auto block = done->takeCompletionBlock())
                block();
            return;
        }
        if (key == Operation::isReadyKey || key == Operation::isCancelledKey)
            schedule();
    }

    // Readiness is asked while m_mutex is held, so an isReady override must not call back into
    // this queue. With width 2, one entry started and waiting priorities 0, 4 and 4, the first 4
    // is started, running becomes 2 and the loop ends.
    void schedule() {
        std::lock_guard lock(m_mutex);
        if (!m_pool)
            return;
        // Counts entries handed to the pool and not yet finished, so an asynchronous operation
        // keeps its place after its start() has returned.
        int running =
            int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.started; }));
        while (running < m_width) {
            Entry* best = nullptr;
            for (Entry& entry : m_entries) {
                if (entry.started || !entry.operation->isReady() || entry.operation->isFinished())
                    continue;
                if (!best || entry.operation->queuePriority() > best->operation->queuePriority())
                    best = &entry;
            }
            if (!best)
                break;
            best->started = true;
            ++running;
            m_pool->start([operation = best->operation] { operation->start(); });
        }
    }

private:
    struct Entry {
        std::shared_ptr<Operation> operation;
        bool started;
    };

    const QString m_name;
    mutable std::mutex m_mutex;
    int m_width;
    QThreadPool* m_pool;
    // In the order added, which breaks ties between equal priorities.
    std::vector<Entry> m_entries;
};

} // namespace detail

void Operation::setCompletionBlock(std::function<void()> block) {
    std::lock_guard lock(m_mutex);
    m_completionBlock = std::move(block);
}

std::function<void()> Operation::takeCompletionBlock() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_completionBlock, {});
}

// Only the first call announces. A waiting operation stays in the queue until schedule starts it;
// start then skips main and finishes it.
void Operation::cancel() {
    if (m_cancelled.exchange(true))
        return;
    willChangeValue(isCancelledKey);
    didChangeValue(isCancelledKey);
}

void Operation::start() {
    if (m_finished)
        return;
    if (!m_cancelled) {
        willChangeValue(isExecutingKey);
        m_executing = true;
        didChangeValue(isExecutingKey);
        main();
    }
    willChangeValue(isExecutingKey);
    willChangeValue(isFinishedKey);
    // Both flags change before either announcement, because changed asks isFinished() and would
    // leave the entry in place if it were still false.
    m_executing = false;
    m_finished = true;
    didChangeValue(isExecutingKey);
    didChangeValue(isFinishedKey);
}

void Operation::willChangeValue(const QString&) {}

void Operation::didChangeValue(const QString& key) {
    std::shared_ptr<detail::OperationQueueCore> queue;
    {
        // The lock is released before changed is called, since changed takes the completion block
        // under this same mutex.
        std::lock_guard lock(m_mutex);
        queue = m_queue.lock();
    }
    if (queue)
        queue->changed(this, key);
}

OperationQueue::OperationQueue(const QString& name, int maxConcurrentOperationCount)
    : m_pool(std::make_unique<QThreadPool>()) {
    m_pool->setMaxThreadCount(std::max(1, maxConcurrentOperationCount));
    m_core = std::make_shared<detail::OperationQueueCore>(name, maxConcurrentOperationCount, m_pool.get());
}

OperationQueue::~OperationQueue() {
    // Detaching comes first so that an operation finishing during the wait cannot hand new work to
    // a pool about to be destroyed.
    m_core->detachPool();
    m_pool->waitForDone();
}

QString OperationQueue::name() const {
    return m_core->name();
}

int OperationQueue::maxConcurrentOperationCount() const {
    return m_core->width();
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    m_core->setWidth(count);
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (operation)
        m_core->add(std::move(operation));
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    return m_core->operations();
}

int OperationQueue::operationCount() const {
    return m_core->count();
}

} // namespace platform
