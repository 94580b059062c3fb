#include "archive/worker/FileWriters.h"

#include <algorithm>
#include <unistd.h>

namespace worker {

using namespace qnla;

namespace {

// A file up to this size is held until it is whole; a larger one is written as it comes.
constexpr std::size_t holdLimit = 4u << 20;
// The data of the queued files; reading waits while the queue holds more.
constexpr std::size_t queueLimit = 32u << 20;
// A sleeping writer is woken for a batch of files, not for each one: waking a thread costs the
// reading thread more than a small file takes to write.
constexpr std::size_t batchFiles = 16;
constexpr std::size_t batchBytes = 1u << 20;

// The keys of a path: those of the folders above it, then its own, each as joinPath gives it.
std::vector<std::string> keysOf(const EntryPath& path) {
    std::vector<std::string> keys;
    keys.reserve(path.size());
    std::string key;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i)
            key.push_back('/');
        key += path[i];
        keys.push_back(key);
    }
    return keys;
}

// The kernel creates the files of one folder one at a time, and an archive holds a folder's files
// together: more writers than this only spin on that folder's lock, taking cores from the decoders.
unsigned writerThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

} // namespace

FileWriters::FileWriters(SafeWriter& writer, Job& job, OnFailure onFailure)
    : m_writer(writer)
    , m_job(job)
    , m_onFailure(onFailure) {}

FileWriters::~FileWriters() {
    wait();
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_work.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

bool FileWriters::File::write(std::int64_t offset, const void* data, std::size_t size) {
    if (!m_valid)
        return false;
    if (!m_fd.valid()) {
        if (std::uint64_t(std::max<std::int64_t>(offset, m_end)) + size <= holdLimit) {
            // A hole is kept as zeros; only data past the end moves it.
            if (offset > m_end)
                m_data.resize(std::size_t(offset), 0);
            const auto* bytes = static_cast<const char*>(data);
            m_data.insert(m_data.end(), bytes, bytes + size);
            m_end = std::int64_t(m_data.size());
            return true;
        }
        if (!goDirect())
            return false;
    }
    if (offset > m_end && ::lseek(m_fd.get(), offset, SEEK_SET) < 0)
        return m_valid = false;
    if (size && !writeAll(m_fd.get(), data, size))
        return m_valid = false;
    m_end = std::max(offset, m_end) + std::int64_t(size);
    return true;
}

bool FileWriters::File::extend(std::int64_t size) {
    if (!m_valid)
        return false;
    if (!m_fd.valid() && std::uint64_t(size) <= holdLimit) {
        m_data.resize(std::size_t(std::max<std::int64_t>(size, 0)), 0);
    } else if (!(m_fd.valid() || goDirect()) || ::ftruncate(m_fd.get(), size) != 0) {
        return m_valid = false;
    }
    m_end = size;
    return true;
}

bool FileWriters::File::goDirect() {
    m_owner->settle(m_path);
    m_fd = m_owner->m_writer.createFile(m_path);
    m_valid = m_fd.valid() && (m_data.empty() || writeAll(m_fd.get(), m_data.data(), m_data.size()));
    std::vector<char>().swap(m_data);
    return m_valid;
}

FileWriters::File FileWriters::begin(const EntryPath& path) {
    // A file held until it is whole meets the files before it only when it is queued.
    File file;
    file.m_owner = this;
    file.m_path = path;
    return file;
}

bool FileWriters::finish(File file, mode_t mode, std::optional<timespec> mtime) {
    if (file.m_fd.valid())
        return m_writer.finishFile(std::move(file.m_fd), mode, mtime);
    if (!file.m_valid)
        return false;
    // The keys are made before the lock is taken, which the writers share.
    Task task{file.m_path, keysOf(file.m_path), std::move(file.m_data), mode, mtime};
    {
        std::unique_lock lock(m_mutex);
        if (m_threads.empty()) {
            for (unsigned i = 0; i < writerThreads(); ++i)
                m_threads.emplace_back([this] { work(); });
        }
        waitFor(lock, [&] {
            return (m_queue.empty() || m_queuedBytes + task.data.size() <= queueLimit) && !meets(task.keys);
        });
        track(task.keys, 1);
        m_queuedBytes += task.data.size();
        m_queue.push_back(std::move(task));
        if (m_queue.size() < batchFiles && m_queuedBytes < batchBytes)
            return true;
    }
    m_work.notify_one();
    return true;
}

void FileWriters::discard(File file) {
    if (file.m_fd.valid()) {
        file.m_fd.reset();
        m_writer.removeEntry(file.m_path);
    } else {
        // The caller may remove what lies at the path, which a queued file of its name must not meet.
        settle(file.m_path);
    }
}

void FileWriters::settle(const EntryPath& path) {
    // Only this thread queues files, so none queued or running is none to meet.
    if (m_tracked.load(std::memory_order_acquire) == 0)
        return;
    const std::vector<std::string> keys = keysOf(path);
    std::unique_lock lock(m_mutex);
    waitFor(lock, [&] { return !meets(keys); });
}

void FileWriters::wait() {
    std::unique_lock lock(m_mutex);
    waitFor(lock, [this] { return m_queue.empty() && m_running == 0; });
}

template <typename Done>
void FileWriters::waitFor(std::unique_lock<BriefMutex>& lock, Done&& done) {
    if (done())
        return;
    // Files short of a batch may be waiting for a writer.
    if (!m_queue.empty())
        m_work.notify_all();
    ++m_waiting;
    m_ended.wait(lock, done);
    --m_waiting;
}

bool FileWriters::damaged() const {
    return m_damaged.load(std::memory_order_acquire);
}

bool FileWriters::refused() const {
    return m_refused.load(std::memory_order_acquire);
}

bool FileWriters::meets(const std::vector<std::string>& keys) const {
    if (m_files.empty() || keys.empty())
        return false;
    if (m_files.count(keys.back()) || m_folders.count(keys.back()))
        return true;
    for (std::size_t n = 0; n + 1 < keys.size(); ++n)
        if (m_files.count(keys[n]))
            return true;
    return false;
}

void FileWriters::track(const std::vector<std::string>& keys, int step) {
    auto count = [step](std::unordered_map<std::string, int>& map, const std::string& name) {
        if (step > 0)
            map[name] += step;
        else if (auto found = map.find(name); found != map.end() && (found->second += step) == 0)
            map.erase(found);
    };
    count(m_files, keys.back());
    for (std::size_t n = 0; n + 1 < keys.size(); ++n)
        count(m_folders, keys[n]);
    if (step > 0)
        m_tracked.fetch_add(1, std::memory_order_release);
    else
        m_tracked.fetch_sub(1, std::memory_order_release);
}

void FileWriters::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_closing || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Task task = std::move(m_queue.front());
        m_queue.pop_front();
        m_queuedBytes -= task.data.size();
        ++m_running;
        const bool skip = m_refused.load(std::memory_order_relaxed);
        if (m_waiting)
            m_ended.notify_all();
        lock.unlock();
        if (!skip)
            run(task);
        lock.lock();
        --m_running;
        track(task.keys, -1);
        if (m_waiting)
            m_ended.notify_all();
    }
}

void FileWriters::run(Task& task) {
    UniqueFd fd = m_writer.createFile(task.path);
    const char* reason = "cannot create the file";
    bool ok = fd.valid();
    if (ok && !task.data.empty() && !writeAll(fd.get(), task.data.data(), task.data.size())) {
        ok = false;
        reason = "cannot write";
    }
    // A failed file's descriptor is closed before the file is removed.
    if (!ok) {
        fd.reset();
    } else {
        ok = m_writer.finishFile(std::move(fd), task.mode, task.mtime);
        reason = "cannot write";
    }
    if (ok)
        return;
    m_writer.removeEntry(task.path);
    const bool goOn = m_onFailure == OnFailure::Ask && m_job.askContinue(task.keys.back(), reason);
    (goOn ? m_damaged : m_refused).store(true, std::memory_order_release);
}

} // namespace worker
