#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace worker {

/// How far decoding has got. The input layers raise the input mark to the furthest byte of the
/// archive they have read; the engines add every byte they decode, and every entry they list, to
/// the output mark. Honest work, however slow, moves one of them; a decoder that spends CPU time
/// while neither moves is going round in a circle (a continuation record that points back at
/// itself) and never ends.
class Advance {
public:
    void reachedInput(std::uint64_t offset) {
        std::uint64_t seen = m_input.load(std::memory_order_relaxed);
        while (offset > seen && !m_input.compare_exchange_weak(seen, offset, std::memory_order_relaxed)) {
        }
    }
    void decoded(std::uint64_t bytes) { m_output.fetch_add(bytes, std::memory_order_relaxed); }
    std::uint64_t mark() const {
        return m_input.load(std::memory_order_relaxed) + m_output.load(std::memory_order_relaxed);
    }

private:
    std::atomic<std::uint64_t> m_input{0};
    std::atomic<std::uint64_t> m_output{0};
};

/// Calls `stuck` (on a thread of its own) once the worker has spent `cpuLimit` of CPU time
/// without `advance` moving. Waiting for a person, for 7zz or for a slow disk costs no CPU time,
/// so only a decoder that spins is caught, and a loaded machine never makes honest work fail.
/// The watch ends with this object.
class AdvanceWatch {
public:
    AdvanceWatch(const Advance& advance, std::chrono::milliseconds cpuLimit, std::function<void()> stuck);
    ~AdvanceWatch();
    AdvanceWatch(const AdvanceWatch&) = delete;
    AdvanceWatch& operator=(const AdvanceWatch&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace worker
