/*
 * Runs one polling thread that, every 100 ms, sets the progress mark against the process's CPU
 * time and calls `stuck` at most once.
 */
#include "archive/worker/Advance.h"

#include <time.h>

namespace worker {

namespace {

// Sums the CPU time of all threads, so four busy decoders use up a limit of 8 s in about 2 s.
std::chrono::nanoseconds processCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

AdvanceWatch::AdvanceWatch(const Advance& advance, std::chrono::milliseconds cpuLimit,
                           std::function<void()> stuck) {
    m_thread = std::thread([this, &advance, cpuLimit, stuck = std::move(stuck)] {
        std::uint64_t mark = advance.mark();
        auto cpuAtMark = processCpuTime();
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop; })) {
            if (const std::uint64_t now = advance.mark(); now != mark) {
                mark = now;
                cpuAtMark = processCpuTime();
            } else if (processCpuTime() - cpuAtMark > cpuLimit) {
                // m_mutex is held here, so the callback must not destroy this watch.
                stuck();
                return;
            }
        }
    });
}

AdvanceWatch::~AdvanceWatch() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

} // namespace worker
