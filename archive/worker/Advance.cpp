#include "archive/worker/Advance.h"

#include <thread>
#include <time.h>

namespace worker {

namespace {

std::chrono::nanoseconds processCpuTime() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

void watchAdvance(const Advance& advance, std::chrono::milliseconds cpuLimit, std::function<void()> stuck) {
    std::thread([&advance, cpuLimit, stuck = std::move(stuck)] {
        std::uint64_t mark = advance.mark();
        auto cpuAtMark = processCpuTime();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (const std::uint64_t now = advance.mark(); now != mark) {
                mark = now;
                cpuAtMark = processCpuTime();
            } else if (processCpuTime() - cpuAtMark > cpuLimit) {
                stuck();
                return;
            }
        }
    }).detach();
}

} // namespace worker
