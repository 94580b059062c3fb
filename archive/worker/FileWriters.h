#pragma once

#include "archive/read/SafeWriter.h"
#include "archive/worker/Job.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace worker {

/// A mutex whose waiter spins a little before it sleeps: the pool's lock is held for a moment
/// at a time, far less than a sleep and a wake-up cost.
class BriefMutex {
public:
    BriefMutex() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
        pthread_mutex_init(&m_mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~BriefMutex() { pthread_mutex_destroy(&m_mutex); }
    BriefMutex(const BriefMutex&) = delete;
    BriefMutex& operator=(const BriefMutex&) = delete;
    void lock() { pthread_mutex_lock(&m_mutex); }
    void unlock() { pthread_mutex_unlock(&m_mutex); }
    bool try_lock() { return pthread_mutex_trylock(&m_mutex) == 0; }

private:
    pthread_mutex_t m_mutex;
};

/// Writes regular files on a small pool of threads, through the job's one SafeWriter, while the
/// engine's thread reads the next entries. A file's data is held until it is whole and then
/// queued; a file larger than a file may hold is written by the engine's thread as its data
/// comes. An entry that could meet a queued file (the same path, or one inside the other) waits
/// for it first, so the result is the one that writing one entry after another gives. Its methods
/// are called from one thread, the engine's.
class FileWriters {
public:
    /// What a queued file that fails does: ask the job whether to go on, or stop the run.
    enum class OnFailure { Ask, Stop };
    FileWriters(qnla::SafeWriter& writer, Job& job, OnFailure onFailure = OnFailure::Ask);
    /// Waits for the queued files.
    ~FileWriters();
    FileWriters(const FileWriters&) = delete;
    FileWriters& operator=(const FileWriters&) = delete;

    /// One regular file whose data is being read.
    class File {
    public:
        /// Data at `offset` of the file; a sparse file's data leaves holes between. False when
        /// the file cannot be written.
        bool write(std::int64_t offset, const void* data, std::size_t size);
        /// Gives a file that ends in a hole its length.
        bool extend(std::int64_t size);
        /// Where its data ends so far.
        std::int64_t end() const { return m_end; }
        bool valid() const { return m_valid; }

    private:
        friend class FileWriters;
        bool goDirect();
        FileWriters* m_owner = nullptr;
        qnla::EntryPath m_path;
        std::vector<char> m_data;
        qnla::UniqueFd m_fd; // once written straight
        std::int64_t m_end = 0;
        bool m_valid = true;
    };

    /// Begins a file; check valid() (a file written straight may fail to be created).
    File begin(const qnla::EntryPath& path);
    /// Writes the file with its mode and time. A file held is queued, and a failure to write it
    /// is reported when it happens, through the job's question whether to go on; false when one
    /// written straight fails, which the caller reports.
    bool finish(File file, mode_t mode, std::optional<timespec> mtime);
    /// Removes a file whose data failed; once it returns, no queued file meets its path.
    void discard(File file);
    /// Waits until no queued file could meet `path`.
    void settle(const qnla::EntryPath& path);
    /// Waits for every queued file.
    void wait();

    /// A queued file failed and the job went on.
    bool damaged() const;
    /// A queued file failed and the job was told to stop.
    bool refused() const;

private:
    struct Task {
        qnla::EntryPath path;
        std::vector<std::string> keys; // of the folders above, then its own
        std::vector<char> data;
        mode_t mode;
        std::optional<timespec> mtime;
    };
    template <typename Done>
    void waitFor(std::unique_lock<BriefMutex>& lock, Done&& done);
    void work();
    void run(Task& task);
    bool meets(const std::vector<std::string>& keys) const;
    void track(const std::vector<std::string>& keys, int step);

    qnla::SafeWriter& m_writer;
    Job& m_job;
    OnFailure m_onFailure;
    mutable BriefMutex m_mutex;
    // Workers wait for tasks; the engine's thread waits for tasks to end.
    std::condition_variable_any m_work;
    std::condition_variable_any m_ended;
    std::size_t m_waiting = 0;
    std::deque<Task> m_queue;
    std::size_t m_queuedBytes = 0;
    std::size_t m_running = 0;
    // Queued and running files by path, and every folder above them.
    std::unordered_map<std::string, int> m_files;
    std::unordered_map<std::string, int> m_folders;
    // How many files are queued or running, read without the lock.
    std::atomic<std::size_t> m_tracked{0};
    // Read by the reading thread for each entry, so without the lock.
    std::atomic<bool> m_damaged{false};
    std::atomic<bool> m_refused{false};
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};

} // namespace worker
