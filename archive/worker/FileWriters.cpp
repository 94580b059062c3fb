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

unsigned writerThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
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
    m_fd = m_owner->m_writer.createFile(m_path);
    m_valid = m_fd.valid() && (m_data.empty() || writeAll(m_fd.get(), m_data.data(), m_data.size()));
    std::vector<char>().swap(m_data);
    return m_valid;
}

FileWriters::File FileWriters::begin(const EntryPath& path) {
    settle(path);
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
    Task task{file.m_path, joinPath(file.m_path), std::move(file.m_data), mode, mtime};
    {
        std::unique_lock lock(m_mutex);
        if (m_threads.empty()) {
            for (unsigned i = 0; i < writerThreads(); ++i)
                m_threads.emplace_back([this] { work(); });
        }
        waitFor(lock, [&] { return m_queue.empty() || m_queuedBytes + task.data.size() <= queueLimit; });
        track(task.key, task.path, 1);
        m_queuedBytes += task.data.size();
        m_queue.push_back(std::move(task));
    }
    m_work.notify_one();
    return true;
}

void FileWriters::discard(File file) {
    if (file.m_fd.valid()) {
        file.m_fd.reset();
        m_writer.removeEntry(file.m_path);
    }
}

void FileWriters::settle(const EntryPath& path) {
    std::unique_lock lock(m_mutex);
    waitFor(lock, [&] { return !meets(path); });
}

void FileWriters::wait() {
    std::unique_lock lock(m_mutex);
    waitFor(lock, [this] { return m_queue.empty() && m_running == 0; });
}

template <typename Done>
void FileWriters::waitFor(std::unique_lock<std::mutex>& lock, Done&& done) {
    ++m_waiting;
    m_ended.wait(lock, done);
    --m_waiting;
}

bool FileWriters::damaged() const {
    std::lock_guard lock(m_mutex);
    return m_damaged;
}

bool FileWriters::refused() const {
    std::lock_guard lock(m_mutex);
    return m_refused;
}

bool FileWriters::meets(const EntryPath& path) const {
    if (m_files.empty())
        return false;
    const std::string key = joinPath(path);
    if (m_files.count(key) || m_folders.count(key))
        return true;
    for (std::size_t n = 1; n < path.size(); ++n)
        if (m_files.count(joinPath(path, n)))
            return true;
    return false;
}

void FileWriters::track(const std::string& key, const EntryPath& path, int step) {
    auto count = [step](std::map<std::string, int>& map, const std::string& name) {
        if ((map[name] += step) == 0)
            map.erase(name);
    };
    count(m_files, key);
    for (std::size_t n = 1; n < path.size(); ++n)
        count(m_folders, joinPath(path, n));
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
        const bool skip = m_refused;
        if (m_waiting)
            m_ended.notify_all();
        lock.unlock();
        if (!skip)
            run(task);
        lock.lock();
        --m_running;
        track(task.key, task.path, -1);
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
    const bool goOn = m_onFailure == OnFailure::Ask && m_job.askContinue(task.key, reason);
    std::lock_guard lock(m_mutex);
    (goOn ? m_damaged : m_refused) = true;
}

} // namespace worker
