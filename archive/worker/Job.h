#pragma once

#include "archive/read/EntryNames.h"
#include "archive/read/Protocol.h"
#include "archive/read/SafeWriter.h"
#include "archive/read/Volumes.h"
#include "archive/worker/Advance.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace worker {

/// The worker's end of the channel to the library.
class Channel {
public:
    explicit Channel(int fd)
        : m_fd(fd) {}
    void send(qnla::protocol::Kind kind, const std::string& payload);
    /// Queues a message to go with the next send, so that long listings take few writes.
    void queue(qnla::protocol::Kind kind, const std::string& payload);
    /// Blocks for the next message; none when the library has gone.
    std::optional<qnla::protocol::Message> receive();

private:
    void writeLocked(const std::string& bytes);
    int m_fd;
    std::mutex m_sendMutex;
    std::string m_pending;
    qnla::protocol::FrameReader m_reader;
};

struct Result {
    qnla::protocol::Outcome outcome = qnla::protocol::Outcome::Ok;
    std::string message;
    /// The engine cannot read this archive but another one may.
    bool tryAnother = false;
    /// No other engine is to read further: the archive's damage is beyond doubt.
    bool definitive = false;
};

/// What one run of the worker is asked to do, and its ways to report back.
class Job {
public:
    Job(Channel& channel)
        : m_channel(channel) {}

    bool listOnly = false;
    qnla::VolumeSet volumes;
    std::string archiveName;
    std::optional<std::string> password;
    std::set<std::string> selection;
    /// The staging directory the extraction writes into; -1 for a listing.
    int staging = -1;
    std::uint64_t totalBytes = 0;
    std::atomic<bool> usedPassword{false};
    /// The checksums the zip's central directory records, by raw name, for the engines that
    /// do not check them all themselves.
    std::map<std::string, std::uint32_t> zipChecksums;
    Advance advance;
    /// While set, a damaged entry ends the engine's run instead of being asked about, and
    /// `heldQuestion` records that it happened.
    bool holdQuestions = false;
    bool heldQuestion = false;
    /// libarchive read the archive as RAR.
    bool readAsRar = false;

    /// Where an entry is written and listed: its name made safe, or, for a file that has no name
    /// (a 7z made from a stream, a zip made from standard input), the archive's name without its
    /// extension, numbered from the second such file on. Empty for a folder without a name, which
    /// is the result's own folder. Called once per entry, in the archive's order.
    qnla::EntryPath entryPath(std::string_view name, bool directory);

    bool selected(const qnla::EntryPath& path) const;
    /// Throttled: at most a few reports a second reach the library.
    void progress(std::uint64_t done, bool force = false);
    void count(std::uint32_t written, std::uint32_t total);
    void listEntry(const qnla::EntryPath& path, std::uint64_t size, qnla::protocol::EntryType type,
                   std::int64_t mtime);
    /// Reports a damaged entry and learns whether to go on; once told yes, goes on silently.
    bool askContinue(const std::string& path, const std::string& reason);

private:
    Channel& m_channel;
    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_lastProgress{};
    bool m_continued = false;
    bool m_refused = false;
    int m_nameless = 0;
};

/// Writes all of a buffer; false on any error (a full disk among them).
bool writeAll(int fd, const void* data, std::size_t size);

} // namespace worker
