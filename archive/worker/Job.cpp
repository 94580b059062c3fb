/*
 * Sends the worker's messages over a socket and answers the engines' questions about entries.
 * Counts and listed entries gather in one buffer, which goes out ahead of the next message sent
 * directly, so the order of messages holds. One mutex guards that buffer; the job's own guards the
 * report time and the answer about damage. A question takes the job's mutex first and the
 * channel's inside it, an order to keep.
 */
#include "archive/worker/Job.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace worker {

using namespace qnla::protocol;

void Channel::send(Kind kind, const std::string& payload) {
    std::lock_guard lock(m_sendMutex);
    m_pending += frame(kind, payload);
    writeLocked(m_pending);
    m_pending.clear();
}

void Channel::queue(Kind kind, const std::string& payload) {
    std::lock_guard lock(m_sendMutex);
    m_pending += frame(kind, payload);
    // Past 64 KiB the buffer goes out without waiting for a send, which bounds its memory.
    if (m_pending.size() >= (1u << 16)) {
        writeLocked(m_pending);
        m_pending.clear();
    }
}

// The caller holds m_sendMutex, so the pieces of a partial write stay together.
void Channel::writeLocked(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer an error return here instead of a SIGPIPE.
        const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(3); // the library has gone; nothing is left to do
        done += std::size_t(n);
    }
}

std::optional<Message> Channel::receive() {
    for (;;) {
        // One read may bring several messages or part of one, so those already buffered are taken
        // before blocking again.
        if (auto message = m_reader.next())
            return message;
        if (m_reader.broken())
            return std::nullopt;
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        m_reader.feed(std::string_view(buffer, std::size_t(n)));
    }
}

bool Job::selected(const qnla::EntryPath& path) const {
    if (selection.empty())
        return true;
    std::string joined;
    for (const auto& part : path) {
        if (!joined.empty())
            joined.push_back('/');
        joined += part;
        // Choosing a folder chooses what is in it: a/b/c is tried as a, a/b and a/b/c, so a chosen
        // a/b matches but a/bc does not.
        if (selection.count(joined))
            return true;
    }
    return false;
}

qnla::EntryPath Job::entryPath(std::string_view name, bool directory) {
    qnla::EntryPath path = qnla::splitEntryPath(name);
    if (path.empty() && !directory)
        path.push_back(qnla::numberedName(qnla::compressedContentName(archiveName), ++m_nameless));
    return path;
}

void Job::progress(std::uint64_t done, bool force) {
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(m_mutex);
        if (!force && now - m_lastProgress < std::chrono::milliseconds(50))
            return;
        m_lastProgress = now;
    }
    // Sending flushes the counts queued since the last report.
    m_channel.send(Kind::Progress, Writer().u64(done).u64(totalBytes).bytes());
}

void Job::count(std::uint32_t written, std::uint32_t total) {
    m_channel.queue(Kind::Count, Writer().u32(written).u32(total).bytes());
}

void Job::listEntry(const qnla::EntryPath& path, std::uint64_t size, EntryType type, std::int64_t mtime) {
    // Listing counts as movement even when no data is decoded.
    advance.decoded(1);
    m_channel.queue(Kind::Entry, Writer()
                                     .str(qnla::joinPath(path))
                                     .u64(size)
                                     .u8(std::uint8_t(type))
                                     .u64(std::uint64_t(mtime))
                                     .bytes());
}

bool Job::askContinue(const std::string& path, const std::string& reason) {
    // Held until the answer comes: a second thread that fails meanwhile waits, then takes the same
    // answer without asking again. Progress reports wait too.
    std::lock_guard lock(m_mutex);
    if (holdQuestions) {
        heldQuestion = true;
        return false;
    }
    if (m_continued)
        return true;
    if (m_refused)
        return false;
    m_channel.send(Kind::EntryFailed, Writer().str(path).str(reason).bytes());
    for (;;) {
        auto answer = m_channel.receive();
        if (!answer)
            ::_exit(3);
        if (answer->kind != Kind::Answer)
            continue;
        Reader reader(answer->payload);
        const bool yes = reader.u8() != 0;
        (yes ? m_continued : m_refused) = true;
        return yes;
    }
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of nothing counts as failure, or the loop might never end.
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace worker
