/*
 * Builds a zip archive, compressing on several threads while one thread writes. ZipArchiver::run
 * derives the output names, walks the sources, opens a VolumeWriter and lets Writer fill it, then
 * publishes or discards the result. Writer goes through the entries in order and takes finished
 * pieces from a Pipeline, whose workers read and deflate ahead of it. Both sides use unitCount to
 * agree on how many pieces an entry has, so a change there must suit both. A written piece must be
 * released, because its cost counts against a shared budget that makes workers wait.
 */
#include "archive/zip/ZipArchiver.h"

#include "archive/zip/ChunkCompressor.h"
#include "archive/zip/SourceWalker.h"
#include "archive/zip/VolumeWriter.h"
#include "archive/zip/ZipCrypto.h"
#include "archive/zip/ZipFormat.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <zlib.h>

namespace qnla::zip {
namespace {

// A file up to this size is deflated in one piece; a larger one in chunks of kChunkSize.
constexpr std::uint64_t kWholeLimit = 4u << 20;
// A long file's chunks all have this length except perhaps the last, so index times kChunkSize is
// a chunk's offset.
constexpr std::uint64_t kChunkSize = 1u << 20;
// Deflate can refer back at most 32 KiB, so a longer dictionary would gain nothing.
constexpr std::size_t kDictionarySize = 32 * 1024;
// Input bytes read but not yet written; bounds the job's memory whatever the file sizes.
constexpr std::size_t kBudget = 64u << 20;
// Above this size an entry gets zip64 sizes from the start, since deflate may grow it.
constexpr std::uint64_t kZip64Threshold = kMax32 - (16u << 20);
// How long next() sleeps at a time before it asks again whether the job was stopped.
constexpr auto kPoll = std::chrono::milliseconds(50);

// A file of exactly 4 MiB is one unit; one byte more makes five, four of 1 MiB and a last one of 1
// byte. Folders and empty files have none, so the workers pass over them and the writer must not
// wait for a piece. A link is one unit whatever its length.
std::uint64_t unitCount(const SourceEntry& entry) {
    if (entry.kind == SourceKind::directory || entry.size == 0)
        return 0;
    if (entry.kind == SourceKind::symlink || entry.size <= kWholeLimit)
        return 1;
    return (entry.size + kChunkSize - 1) / kChunkSize;
}

/// One piece of an entry's content, read and compressed by a worker.
struct Piece {
    std::vector<std::uint8_t> data;
    // Checksum of this piece's uncompressed bytes alone; the writer combines those of a long file.
    std::uint32_t crc = 0;
    // Uncompressed length, needed to combine checksums and to count progress.
    std::uint64_t inSize = 0;
    bool stored = false;
    // What the worker charged to the budget; the writer must give back exactly this amount.
    std::size_t cost = 0;
    // Not empty when the piece failed. Errors queue up in sequence like data, so the writer meets
    // them at their place in the archive.
    std::string error;
};

// One task for a worker: length bytes from offset in the entry at position entry, being piece
// index of count.
struct Unit {
    std::size_t entry = 0;
    std::uint64_t index = 0;
    std::uint64_t count = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Succeeds only when all size bytes were read. A file that ends early gives ENODATA, which
// process() turns into a message of its own.
bool readFully(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        const ssize_t n = pread(fd, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENODATA;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

/// Hands out the units of all entries in archive order to the workers and gives their
/// results back to the writer in that same order.
class Pipeline {
public:
    Pipeline(const std::vector<SourceEntry>& entries, int level, unsigned threads)
        : m_entries(entries)
        , m_level(level) {
        // Must come before the threads start, since it moves the cursor without the lock.
        advanceToContent();
        for (unsigned i = 0; i < threads; ++i)
            m_workers.emplace_back([this] { work(); });
    }

    ~Pipeline() {
        {
            // Workers wait on m_space without a timeout. Setting the flag under the mutex keeps it
            // from slipping in between a worker's test and its sleep, which would leave join
            // waiting forever. A worker busy with a piece finishes it first.
            std::lock_guard lock(m_mutex);
            m_abort = true;
        }
        m_space.notify_all();
        for (auto& worker : m_workers)
            worker.join();
    }

    /// The next piece in order; none when stopped while waiting.
    std::optional<Piece> next(const std::function<bool()>& stopped) {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Workers finish in any order: piece 5 may be ready while 4 is still compressing, so
            // only the number that is due is looked up. A ready piece is handed out without asking
            // stopped, so callers must check for a stop between pieces themselves.
            if (auto it = m_done.find(m_nextToWrite); it != m_done.end()) {
                Piece piece = std::move(it->second);
                m_done.erase(it);
                ++m_nextToWrite;
                return piece;
            }
            // Runs with the mutex held, so it must not call into this pipeline, and a slow answer
            // holds up the workers.
            if (stopped())
                return std::nullopt;
            m_ready.wait_for(lock, kPoll);
        }
    }

    void release(std::size_t cost) {
        {
            std::lock_guard lock(m_mutex);
            m_inFlight -= cost;
        }
        m_space.notify_all();
    }

private:
    // Keeps the rule that the cursor is either past the end or on an entry with a unit to give
    // out. Needs the lock once workers run.
    void advanceToContent() {
        while (m_cursorEntry < m_entries.size() && unitCount(m_entries[m_cursorEntry]) == 0)
            ++m_cursorEntry;
    }

    // Charges the input, as the compressed size is not known yet. A later chunk of 1 MiB costs 1
    // MiB + 32 KiB, so 62 of them fit into the 64 MiB budget.
    std::size_t costOf(const Unit& unit) const {
        return static_cast<std::size_t>(unit.length) + (unit.index > 0 ? kDictionarySize : 0);
    }

    // Describes the unit at the cursor without taking it, so the wait condition may call it
    // repeatedly. Needs the lock and a cursor before the end. In a file of 5 MiB + 10 bytes, index
    // 5 gets offset 5 MiB and length 10.
    Unit peek() const {
        const SourceEntry& entry = m_entries[m_cursorEntry];
        Unit unit;
        unit.entry = m_cursorEntry;
        unit.count = unitCount(entry);
        unit.index = m_cursorIndex;
        unit.offset = m_cursorIndex * kChunkSize;
        unit.length = unit.count == 1 ? entry.size : std::min(kChunkSize, entry.size - unit.offset);
        return unit;
    }

    void work() {
        // Each worker owns its compressor, so compressing needs no lock. At level 0 process() does
        // not use it, but it is still built with level 1.
        ChunkCompressor compressor(std::max(m_level, 1));
        for (;;) {
            Unit unit;
            std::uint64_t sequence = 0;
            std::size_t cost = 0;
            {
                std::unique_lock lock(m_mutex);
                // Units are taken in order, and one always fits when nothing is in flight,
                // so the writer's next piece is never starved of budget.
                m_space.wait(lock, [&] {
                    return m_abort || m_cursorEntry >= m_entries.size() || m_inFlight == 0 ||
                           m_inFlight + costOf(peek()) <= kBudget;
                });
                if (m_abort || m_cursorEntry >= m_entries.size())
                    return;
                // Taking the unit, charging its cost and drawing its number happen under one lock;
                // that is what makes the numbers follow archive order.
                unit = peek();
                cost = costOf(unit);
                m_inFlight += cost;
                sequence = m_nextSequence++;
                if (++m_cursorIndex == unit.count) {
                    m_cursorIndex = 0;
                    ++m_cursorEntry;
                    advanceToContent();
                }
            }
            Piece piece;
            // An exception leaving a thread function would end the process. A failed allocation
            // becomes an error piece instead, so the writer still finds something under this
            // number and does not wait in vain.
            try {
                piece = process(unit, compressor);
            } catch (const std::bad_alloc&) {
                piece = Piece();
                piece.error = "Out of memory";
            }
            piece.cost = cost;
            {
                std::lock_guard lock(m_mutex);
                m_done.emplace(sequence, std::move(piece));
            }
            m_ready.notify_all();
        }
    }

    // Runs without the lock and reports failure in the piece's error. The chunks of a long file
    // are written back to back as one deflate stream, so only the last one is told to end it.
    Piece process(const Unit& unit, ChunkCompressor& compressor) {
        const SourceEntry& entry = m_entries[unit.entry];
        Piece piece;
        piece.inSize = unit.length;
        if (entry.kind == SourceKind::symlink) {
            piece.data.assign(entry.linkTarget.begin(), entry.linkTarget.end());
            piece.crc = libdeflate_crc32(0, piece.data.data(), piece.data.size());
            piece.stored = true;
            return piece;
        }
        // A later chunk also reads the 32 KiB before it, so that matches can reach across the cut:
        // chunk 1 is read from 1 MiB - 32 KiB. At level 0 and for a first chunk this is 0, which
        // lets input be moved out whole below.
        const std::size_t dictionary =
            m_level > 0 && unit.index > 0
                ? static_cast<std::size_t>(std::min<std::uint64_t>(kDictionarySize, unit.offset))
                : 0;
        std::vector<std::uint8_t> input(dictionary + unit.length);
        // O_NOFOLLOW refuses a file that was replaced by a link after the walk. Each unit opens
        // the file for itself, so workers share no descriptor.
        const int fd = ::open(entry.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            piece.error = "Cannot read " + entry.path + ": " + std::strerror(errno);
            return piece;
        }
        const bool read = readFully(fd, input.data(), input.size(), unit.offset - dictionary);
        const int readError = errno;
        ::close(fd);
        if (!read) {
            piece.error = "Cannot read " + entry.path + ": " +
                          (readError == ENODATA ? std::string("it became shorter while read")
                                                : std::string(std::strerror(readError)));
            return piece;
        }
        const std::uint8_t* data = input.data() + dictionary;
        // Leaves out the dictionary, whose bytes belong to the chunk before.
        piece.crc = libdeflate_crc32(0, data, unit.length);
        if (m_level == 0) {
            piece.data = std::move(input);
            piece.stored = true;
        } else if (unit.count == 1) {
            // An empty result means the file is stored as it is. Only a file in one piece has this
            // way out: a long one has its method written in its header before its chunks arrive.
            piece.data = compressor.compressWhole(data, unit.length);
            if (piece.data.empty()) {
                piece.data = std::move(input);
                piece.stored = true;
            }
        } else if (!compressor.compressChunk(input.data(), dictionary, data, unit.length,
                                             unit.index + 1 == unit.count, piece.data)) {
            piece.error = "Cannot compress " + entry.path;
        }
        return piece;
    }

    // Read by the workers without a lock, so the list must stay unchanged and outlive the
    // pipeline.
    const std::vector<SourceEntry>& m_entries;
    const int m_level;
    std::vector<std::thread> m_workers;

    // Guards m_abort and the fields after it.
    std::mutex m_mutex;
    // Workers wait here for room in the budget; release() and the destructor signal it.
    std::condition_variable m_space;
    std::condition_variable m_ready;
    bool m_abort = false;
    std::size_t m_cursorEntry = 0;
    std::uint64_t m_cursorIndex = 0;
    std::uint64_t m_nextSequence = 0;
    std::uint64_t m_nextToWrite = 0;
    // Costs of units taken but not yet released, so finished pieces waiting in m_done count too.
    std::size_t m_inFlight = 0;
    std::unordered_map<std::uint64_t, Piece> m_done;
};

// What the central directory needs to know about an entry, kept until the end of the archive. The
// local header is made from the same record, which keeps the two in agreement.
struct CentralRecord {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = kMethodStored;
    DosDateTime dos;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    // With offset, the place where the local header starts; writeHeader sets both.
    std::uint32_t disk = 0;
    std::uint64_t offset = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t mtime = 0;
    // Decided from the input size before compression and left alone afterwards, since it fixes the
    // layout of the local header.
    bool zip64Sizes = false;
};

// Without sizes, the checksum and sizes are 0, apart from the zip64 markers. The header has the
// same length either way, which lets writeEntry patch the real values in later.
std::string localHeader(const CentralRecord& r, std::uint32_t atime, bool withSizes) {
    std::string extra;
    ByteWriter e(extra);
    if (r.zip64Sizes) {
        e.u16(kExtraZip64);
        // Two 8-byte values, uncompressed size first: the reverse of the fixed fields below.
        e.u16(16);
        e.u64(withSizes ? r.size : 0);
        e.u64(withSizes ? r.compressedSize : 0);
    }
    e.u16(kExtraTimestamp);
    e.u16(9);
    e.u8(0x03); // modification and access time follow
    e.u32(r.mtime);
    e.u32(atime);

    std::string out;
    ByteWriter w(out);
    w.u32(kLocalHeaderSignature);
    w.u16(r.zip64Sizes ? kVersionNeededZip64 : kVersionNeeded);
    w.u16(r.flags);
    w.u16(r.method);
    w.u16(r.dos.time);
    w.u16(r.dos.date);
    w.u32(withSizes ? r.crc : 0);
    w.u32(r.zip64Sizes ? static_cast<std::uint32_t>(kMax32)
          : withSizes  ? static_cast<std::uint32_t>(r.compressedSize)
                       : 0);
    w.u32(r.zip64Sizes ? static_cast<std::uint32_t>(kMax32)
          : withSizes  ? static_cast<std::uint32_t>(r.size)
                       : 0);
    w.u16(static_cast<std::uint16_t>(r.name.size()));
    w.u16(static_cast<std::uint16_t>(extra.size()));
    w.bytes(r.name);
    w.bytes(extra);
    return out;
}

// The zip64 field holds only the values that do not fit their ordinary field, in the order the
// format demands. A reader tells which are present from the ordinary fields set to their maximum,
// so both places must follow the same four flags. The tests use >= because the maximum itself is
// the marker.
std::string centralHeader(const CentralRecord& r) {
    const bool bigSize = r.zip64Sizes || r.size >= kMax32;
    const bool bigCompressed = r.zip64Sizes || r.compressedSize >= kMax32;
    const bool bigOffset = r.offset >= kMax32;
    const bool bigDisk = r.disk >= kMax16;
    const bool zip64 = bigSize || bigCompressed || bigOffset || bigDisk;
    std::string extra;
    ByteWriter e(extra);
    if (zip64) {
        e.u16(kExtraZip64);
        // A large offset alone gives 8 bytes; zip64 sizes together with a large disk number give 8
        // * 2 + 4 = 20.
        e.u16(static_cast<std::uint16_t>(8 * (bigSize + bigCompressed + bigOffset) + 4 * bigDisk));
        if (bigSize)
            e.u64(r.size);
        if (bigCompressed)
            e.u64(r.compressedSize);
        if (bigOffset)
            e.u64(r.offset);
        if (bigDisk)
            e.u32(r.disk);
    }
    e.u16(kExtraTimestamp);
    e.u16(5);
    e.u8(0x03); // as in the local header, whose access time the central one leaves out
    e.u32(r.mtime);

    std::string out;
    ByteWriter w(out);
    w.u32(kCentralHeaderSignature);
    w.u16(kVersionMadeBy);
    w.u16(zip64 ? kVersionNeededZip64 : kVersionNeeded);
    w.u16(r.flags);
    w.u16(r.method);
    w.u16(r.dos.time);
    w.u16(r.dos.date);
    w.u32(r.crc);
    w.u32(bigCompressed ? static_cast<std::uint32_t>(kMax32) : static_cast<std::uint32_t>(r.compressedSize));
    w.u32(bigSize ? static_cast<std::uint32_t>(kMax32) : static_cast<std::uint32_t>(r.size));
    w.u16(static_cast<std::uint16_t>(r.name.size()));
    w.u16(static_cast<std::uint16_t>(extra.size()));
    w.u16(0); // comment
    w.u16(bigDisk ? static_cast<std::uint16_t>(kMax16) : static_cast<std::uint16_t>(r.disk));
    w.u16(0); // internal attributes
    w.u32(r.externalAttributes);
    w.u32(bigOffset ? static_cast<std::uint32_t>(kMax32) : static_cast<std::uint32_t>(r.offset));
    w.bytes(r.name);
    w.bytes(extra);
    return out;
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// Writes the entries, then the central directory and the end records.
class Writer {
public:
    Writer(const ZipJob& job, const std::vector<SourceEntry>& entries, VolumeWriter& out,
           const std::function<bool()>& stopped, const std::function<void(double)>& progress)
        : m_job(job)
        , m_entries(entries)
        , m_out(out)
        , m_stopped(stopped)
        , m_progress(progress) {
        for (const auto& entry : entries)
            m_total += entry.kind == SourceKind::directory ? 0 : entry.size;
    }

    /// False with m_error set, or with m_cancelled.
    bool run() {
        unsigned threads = m_job.threads;
        // hardware_concurrency may return 0 when the number is unknown, hence the minimum of one.
        if (threads == 0)
            threads = std::max(1u, std::thread::hardware_concurrency());
        // Its destructor joins the workers on every way out of run(), so none of them reads
        // m_entries afterwards.
        Pipeline pipeline(m_entries, m_job.level, threads);
        report(0);
        for (const auto& entry : m_entries) {
            if (m_stopped())
                return cancel();
            if (!writeEntry(entry, pipeline))
                return false;
        }
        return writeCentralDirectory();
    }

    bool cancelled() const { return m_cancelled; }
    // A failed write leaves m_error empty; the message then comes from the volume writer.
    const std::string& error() const { return m_error.empty() ? m_out.error() : m_error; }

private:
    bool cancel() {
        m_cancelled = true;
        return false;
    }

    bool fail(std::string message) {
        if (m_error.empty())
            m_error = std::move(message);
        return false;
    }

    void report(std::uint64_t done) {
        if (!m_progress)
            return;
        // Folders and empty files alone give a total of 0, which must not be divided by.
        const double fraction = m_total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(m_total);
        // Readers thin progress to thousandths; more often is wasted work.
        if (done != 0 && fraction - m_lastReported < 0.001)
            return;
        m_lastReported = fraction;
        m_progress(std::min(fraction, 1.0));
    }

    bool writeEntry(const SourceEntry& entry, Pipeline& pipeline) {
        // The headers hold the name's length in 16 bits, and the cast there would cut a larger
        // one.
        if (entry.name.size() > kMax16)
            return fail("Name too long for a zip archive: " + entry.path);
        CentralRecord r;
        r.name = entry.name;
        r.dos = dosDateTime(entry.mtime);
        r.mtime = timestamp32(entry.mtime);
        // The upper half takes the Unix mode with its type bits: octal 0100644 is 0x81A4 and gives
        // 0x81A40000. Those bits are how an extractor knows a link from a file.
        r.externalAttributes = static_cast<std::uint32_t>(entry.mode) << 16;
        if (entry.kind == SourceKind::directory)
            r.externalAttributes |= 0x10; // the DOS folder bit, for readers that look only there
        if (needsUtf8Flag(entry.name))
            r.flags |= kFlagUtf8;
        const std::uint64_t units = unitCount(entry);
        // An entry without content gets neither the flag nor the 12-byte encryption header, so its
        // compressed size stays 0.
        const bool encrypted = !m_job.password.empty() && units > 0;
        if (encrypted)
            r.flags |= kFlagEncrypted;
        r.size = entry.size;
        r.zip64Sizes = entry.size >= kZip64Threshold;
        const std::uint32_t atime = timestamp32(entry.atime);

        if (units == 0)
            return writeHeader(r, atime, true) && record(std::move(r));

        // One cipher state runs through the whole entry, encryption header first and then the
        // pieces in order, so this work cannot be spread over the workers.
        std::optional<ZipCrypto> crypto;
        if (encrypted)
            crypto.emplace(m_job.password);

        if (units == 1) {
            // Everything is known before the header: no descriptor needed.
            std::optional<Piece> piece = pipeline.next(m_stopped);
            if (!piece)
                return cancel();
            if (!piece->error.empty())
                return fail(piece->error);
            r.method = piece->stored ? kMethodStored : kMethodDeflated;
            r.crc = piece->crc;
            // The encryption header counts as compressed data.
            r.compressedSize = piece->data.size() + (encrypted ? 12 : 0);
            if (!writeHeader(r, atime, true))
                return false;
            // Readers use this byte to spot a wrong password. Without a descriptor it is the top
            // byte of the checksum.
            if (crypto && !writeEncryptionHeader(*crypto, static_cast<std::uint8_t>(r.crc >> 24)))
                return false;
            if (!writeData(*piece, crypto))
                return false;
            pipeline.release(piece->cost);
            return record(std::move(r));
        }

        // A long entry is written as its chunks come, and its header updated once its
        // sizes and checksum are known. Encrypted, its header must be written before the
        // checksum exists, so the password check byte comes from the time and the sizes
        // follow in a descriptor.
        if (encrypted)
            r.flags |= kFlagDataDescriptor;
        // Must match what process() does with long files: stored at level 0, deflated otherwise,
        // even where a chunk does not shrink.
        r.method = m_job.level == 0 ? kMethodStored : kMethodDeflated;
        if (!writeHeader(r, atime, false))
            return false;
        std::uint64_t written = 0;
        if (crypto) {
            if (!writeEncryptionHeader(*crypto, static_cast<std::uint8_t>(r.dos.time >> 8)))
                return false;
            written += 12;
        }
        std::uint32_t crc = 0;
        for (std::uint64_t i = 0; i < units; ++i) {
            std::optional<Piece> piece = pipeline.next(m_stopped);
            if (!piece)
                return cancel();
            if (!piece->error.empty())
                return fail(piece->error);
            // Joins the checksum so far with that of the next piece without reading any data
            // again; this needs the next piece's uncompressed length.
            crc = i == 0 ? piece->crc
                         : static_cast<std::uint32_t>(
                               crc32_combine(crc, piece->crc, static_cast<z_off_t>(piece->inSize)));
            written += piece->data.size();
            if (!writeData(*piece, crypto))
                return false;
            pipeline.release(piece->cost);
            // While the workers keep ahead, next() does not ask, so a stop would go unnoticed
            // without this.
            if (m_stopped())
                return cancel();
        }
        r.crc = crc;
        r.compressedSize = written;
        // The header is already written without a zip64 field, so there is no place for a larger
        // size.
        if (!r.zip64Sizes && r.compressedSize >= kMax32)
            return fail("Entry grew past the zip size limit: " + entry.path);
        if (!encrypted) {
            const std::string header = localHeader(r, atime, true);
            // Byte 14 follows the signature (4) and five 2-byte fields; the 12 bytes there are the
            // checksum and both sizes. With zip64 those sizes are just the markers again, and the
            // real ones go into the extra field next.
            if (!m_out.patch(r.disk, r.offset + 14, header.data() + 14, 12))
                return false;
            if (r.zip64Sizes) {
                // Skips the fixed part, the name, and the 4 bytes of id and length that open the
                // zip64 field.
                const std::size_t at = kLocalHeaderSize + r.name.size() + 4;
                if (!m_out.patch(r.disk, r.offset + at, header.data() + at, 16))
                    return false;
            }
            return record(std::move(r));
        }
        std::string descriptor;
        ByteWriter d(descriptor);
        d.u32(kDataDescriptorSignature);
        d.u32(r.crc);
        // Here the compressed size comes first, unlike in the zip64 field. The width must match
        // the local header: 8 bytes each if it has that field, otherwise 4.
        if (r.zip64Sizes) {
            d.u64(r.compressedSize);
            d.u64(r.size);
        } else {
            d.u32(static_cast<std::uint32_t>(r.compressedSize));
            d.u32(static_cast<std::uint32_t>(r.size));
        }
        if (!m_out.keepTogether(descriptor.size()) || !m_out.write(descriptor.data(), descriptor.size()))
            return false;
        return record(std::move(r));
    }

    bool writeHeader(CentralRecord& r, std::uint32_t atime, bool withSizes) {
        const std::string header = localHeader(r, atime, withSizes);
        if (!m_out.keepTogether(header.size()))
            return false;
        // Read after keepTogether, which may have started a new volume; the earlier position would
        // then point into the old one.
        r.disk = m_out.disk();
        r.offset = m_out.offset();
        return m_out.write(header.data(), header.size());
    }

    bool writeEncryptionHeader(ZipCrypto& crypto, std::uint8_t check) {
        const auto header = crypto.makeHeader(check);
        if (!header)
            return fail("No random source for the encryption");
        return m_out.write(header->data(), header->size());
    }

    // Encrypts in place, so a piece can be written only once.
    bool writeData(Piece& piece, std::optional<ZipCrypto>& crypto) {
        if (crypto)
            crypto->encrypt(piece.data.data(), piece.data.size());
        if (!m_out.write(piece.data.data(), piece.data.size()))
            return false;
        // Counts input bytes, as m_total does, so progress does not depend on how well the data
        // compresses.
        m_done += piece.inSize;
        report(m_done);
        // Frees the buffer before the caller releases its cost, so workers do not fill the room
        // while it is still taken.
        piece.data = {};
        return true;
    }

    bool record(CentralRecord r) {
        m_records.push_back(std::move(r));
        return true;
    }

    bool writeCentralDirectory() {
        // These starting values serve an archive without entries; otherwise the first record
        // replaces the start.
        std::uint32_t startDisk = m_out.disk();
        std::uint64_t startOffset = m_out.offset();
        std::uint64_t size = 0;
        std::uint32_t lastDisk = m_out.disk();
        std::uint64_t onLastDisk = 0;
        for (std::size_t i = 0; i < m_records.size(); ++i) {
            // Asks at records 0, 1024, 2048 and so on.
            if ((i & 1023) == 0 && m_stopped())
                return cancel();
            const std::string header = centralHeader(m_records[i]);
            if (!m_out.keepTogether(header.size()))
                return false;
            if (i == 0) {
                startDisk = m_out.disk();
                startOffset = m_out.offset();
            }
            // Restarts the count on each new volume: with three records on volume 0 and two on
            // volume 1, onLastDisk ends at 2.
            if (m_out.disk() != lastDisk) {
                lastDisk = m_out.disk();
                onLastDisk = 0;
            }
            ++onLastDisk;
            size += header.size();
            if (!m_out.write(header.data(), header.size()))
                return false;
        }
        const std::uint64_t count = m_records.size();
        const bool zip64 = count >= kMax16 || size >= kMax32 || startOffset >= kMax32 ||
                           startDisk >= kMax16 || m_out.disk() >= kMax16;
        const std::size_t endBytes = kEndSize + (zip64 ? kZip64EndSize + kZip64LocatorSize : 0);
        // Keeps the end records in one volume, so the single disk number below holds for each of
        // them.
        if (!m_out.keepTogether(endBytes))
            return false;
        const std::uint32_t disk = m_out.disk();
        // If the end records had to open a new volume, no directory record lies there and the
        // number is 0.
        const std::uint64_t here = disk == lastDisk ? onLastDisk : 0;
        std::string end;
        ByteWriter w(end);
        if (zip64) {
            const std::uint64_t zip64Offset = m_out.offset();
            w.u32(kZip64EndSignature);
            // By the format, this size leaves out the 4-byte signature and its own 8 bytes.
            w.u64(kZip64EndSize - 12);
            w.u16(kVersionMadeBy);
            w.u16(kVersionNeededZip64);
            w.u32(disk);
            w.u32(startDisk);
            w.u64(here);
            w.u64(count);
            w.u64(size);
            w.u64(startOffset);
            w.u32(kZip64LocatorSignature);
            w.u32(disk);
            w.u64(zip64Offset);
            // The number of volumes, one more than the last 0-based disk number.
            w.u32(disk + 1);
        }
        w.u32(kEndSignature);
        // Values too large for these fields become their maximum, which sends readers to the zip64
        // record.
        w.u16(static_cast<std::uint16_t>(std::min<std::uint64_t>(disk, kMax16)));
        w.u16(static_cast<std::uint16_t>(std::min<std::uint64_t>(startDisk, kMax16)));
        w.u16(static_cast<std::uint16_t>(std::min<std::uint64_t>(here, kMax16)));
        w.u16(static_cast<std::uint16_t>(std::min<std::uint64_t>(count, kMax16)));
        w.u32(static_cast<std::uint32_t>(std::min<std::uint64_t>(size, kMax32)));
        w.u32(static_cast<std::uint32_t>(std::min<std::uint64_t>(startOffset, kMax32)));
        w.u16(0); // comment
        return m_out.write(end.data(), end.size());
    }

    const ZipJob& m_job;
    const std::vector<SourceEntry>& m_entries;
    VolumeWriter& m_out;
    const std::function<bool()>& m_stopped;
    const std::function<void(double)>& m_progress;
    std::vector<CentralRecord> m_records;
    std::uint64_t m_total = 0;
    std::uint64_t m_done = 0;
    double m_lastReported = 0;
    bool m_cancelled = false;
    std::string m_error;
};

} // namespace

ZipArchiver::ZipArchiver(ZipJob job, std::function<bool()> stopped, std::function<void(double)> progress)
    : m_job(std::move(job))
    , m_stopped(std::move(stopped))
    , m_progress(std::move(progress)) {
    // Calling an empty function would throw; with this default the code can ask without testing.
    // m_progress may stay empty and is tested before each call.
    if (!m_stopped)
        m_stopped = [] { return false; };
    m_job.level = std::clamp(m_job.level, 0, 9);
    // 0 asks for a single file and must stay 0; any other size is raised to the minimum.
    if (m_job.volumeSize > 0)
        m_job.volumeSize = std::max(m_job.volumeSize, kMinimumVolumeSize);
}

ZipOutcome ZipArchiver::run() {
    ZipOutcome outcome;
    if (m_progress)
        m_progress(-1);

    OutputNames names;
    names.folder = folderOf(m_job.desPath);
    names.finalName = baseName(m_job.desPath);
    names.volumeStem = m_job.desName;
    // Without a usable desName, "photos.zip" gives the stem "photos". ".zip" is kept whole, since
    // cutting at a leading dot would leave nothing. A slash would lead the volumes out of
    // names.folder.
    if (names.volumeStem.empty() || names.volumeStem.find('/') != std::string::npos) {
        names.volumeStem = names.finalName;
        if (const auto dot = names.volumeStem.find_last_of('.'); dot != std::string::npos && dot > 0)
            names.volumeStem.resize(dot);
    }
    if (names.finalName.empty()) {
        outcome.error = "No archive name";
        return outcome;
    }

    WalkResult walk = walkSources(m_job.sources, names, m_stopped);
    // Tested before error, which the walk also sets on a stop.
    if (walk.stopped) {
        outcome.cancelled = true;
        return outcome;
    }
    if (walk.error) {
        outcome.error = *walk.error;
        return outcome;
    }

    VolumeWriter out(names, m_job.volumeSize);
    if (!out.open()) {
        outcome.error = out.error();
        return outcome;
    }
    Writer writer(m_job, walk.entries, out, m_stopped, m_progress);
    const bool written = writer.run();
    // A stop that comes before the archive is in place still leaves nothing.
    if (!written || m_stopped()) {
        // A stop that coincides with a failure counts as a cancellation, and the error text is
        // dropped.
        outcome.cancelled = writer.cancelled() || m_stopped();
        if (!outcome.cancelled)
            outcome.error = writer.error();
        out.discard();
        return outcome;
    }
    // publish() empties the list behind volumeCount(), so the number is taken first.
    outcome.volumes = out.volumeCount();
    if (!out.publish(outcome.path)) {
        outcome.error = out.error();
        outcome.path.clear();
        return outcome;
    }
    // Sent only once the archive is in place; report() may have held back the last small step.
    if (m_progress)
        m_progress(1.0);
    outcome.succeeded = true;
    return outcome;
}

} // namespace qnla::zip
