/*
 * Lists or extracts a zip from its central directory, and passes other formats and unsupported
 * methods on to another engine. Extraction first settles which entry holds each path, then makes
 * the folders, decodes the files on several threads and makes the links last. The threads claim
 * files through one atomic counter and share the source, writer and job, while each has its own
 * decoder. Atomic flags carry a wrong password, a stop or skipped damage back to the calling
 * thread, which picks the outcome after joining them.
 */
#include "archive/read/ZipDirectory.h"
#include "archive/worker/Engines.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <libdeflate.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <zlib.h>

namespace worker {

using namespace qnla;
using protocol::EntryType;
using protocol::Outcome;

namespace {

// Entries this small are inflated in one call; larger ones are streamed in chunks, so that
// memory stays bounded whatever the size of an entry.
constexpr std::uint64_t wholeLimit = 4u << 20;
// Size of the buffers for stored and streamed entries, so each decoder needs at most two of them
// at a time for such an entry.
constexpr std::size_t chunk = 1u << 20;

// The Unix time is preferred because the DOS fields hold local time in steps of two seconds. A DOS
// date of zero means no time at all.
std::optional<timespec> entryTime(const ZipEntryRecord& entry) {
    if (entry.unixMtime)
        return timespec{time_t(*entry.unixMtime), 0};
    if (entry.dosDate == 0)
        return std::nullopt;
    tm parts{};
    // DOS years count from 1980 and tm_year from 1900: a field of 20 becomes 100, the year 2000.
    parts.tm_year = ((entry.dosDate >> 9) & 0x7f) + 80;
    parts.tm_mon = ((entry.dosDate >> 5) & 0x0f) - 1;
    parts.tm_mday = entry.dosDate & 0x1f;
    parts.tm_hour = (entry.dosTime >> 11) & 0x1f;
    parts.tm_min = (entry.dosTime >> 5) & 0x3f;
    // Seconds are stored halved, so 29 means 58.
    parts.tm_sec = (entry.dosTime & 0x1f) * 2;
    parts.tm_isdst = -1;
    const time_t value = std::mktime(&parts);
    if (value == time_t(-1))
        return std::nullopt;
    return timespec{value, 0};
}

// The traditional zip encryption: a stream cipher keyed by the password, checked only by
// one byte of its 12-byte header, so the checksum of the data is what proves a password.
class ZipCrypto {
public:
    explicit ZipCrypto(const std::string& password) {
        // The password is mixed into the keys byte by byte before any data; the 12-byte header
        // must then be decrypted first, as it moves the keys on as well.
        for (unsigned char c : password)
            update(c);
    }
    void decrypt(char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned char plain = (unsigned char)data[i] ^ streamByte();
            // The keys advance with the plain byte, not the encrypted one. Data must therefore
            // pass through in order and exactly once; skipping or repeating a piece would garble
            // everything after it.
            update(plain);
            data[i] = char(plain);
        }
    }

private:
    static std::uint32_t crcByte(std::uint32_t crc, unsigned char c) {
        // Built on first use. Initialisation of a local static is thread-safe in C++, which
        // matters because several decoders may get here together.
        static const auto table = [] {
            std::array<std::uint32_t, 256> t{};
            for (std::uint32_t n = 0; n < 256; ++n) {
                std::uint32_t v = n;
                for (int k = 0; k < 8; ++k)
                    v = v & 1 ? 0xEDB88320u ^ (v >> 1) : v >> 1;
                t[n] = v;
            }
            return t;
        }();
        return table[(crc ^ c) & 0xff] ^ (crc >> 8);
    }
    unsigned char streamByte() const {
        // Masking to 16 bits keeps the product below within 32 bits.
        const std::uint32_t t = (m_keys[2] | 2) & 0xffff;
        return (unsigned char)((t * (t ^ 1)) >> 8);
    }
    void update(unsigned char c) {
        m_keys[0] = crcByte(m_keys[0], c);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813u + 1;
        m_keys[2] = crcByte(m_keys[2], (unsigned char)(m_keys[1] >> 24));
    }
    std::uint32_t m_keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

enum class Kind { Directory, File, Symlink };

struct Item {
    // Position in the directory's entries, or SIZE_MAX once a later entry has taken the same path.
    std::size_t index;
    EntryPath path;
    Kind kind;
    /// Worked out before the threads start: the local-time conversion is not theirs to share.
    std::optional<timespec> mtime;
};

// Decodes one entry's data, handing it to `sink` piece by piece; checks size and CRC.
class Decoder {
public:
    // The decompressor and the buffers are reused from entry to entry, so a decoder must not serve
    // two threads at once.
    Decoder()
        : m_libdeflate(libdeflate_alloc_decompressor()) {}
    ~Decoder() { libdeflate_free_decompressor(m_libdeflate); }

    /// `wrongPassword` is raised when the entry is encrypted and the password does not fit.
    template <typename Sink>
    bool decode(const VolumeSource& source, const ZipEntryRecord& entry, std::uint64_t start, Sink&& sink,
                std::string& reason, const std::optional<std::string>& password, bool& wrongPassword) {
        std::uint32_t crc = 0;
        std::uint64_t produced = 0;
        std::uint64_t compressed = entry.compressedSize;
        std::optional<ZipCrypto> cipher;
        if (entry.encrypted()) {
            // An entry too short to hold the header, or a header that cannot be read, is reported
            // as a wrong password too.
            char header[12];
            if (!password || compressed < 12 || source.read(start, header, 12) != 12)
                return wrongPassword = true, reason = "wrong password", false;
            cipher.emplace(*password);
            cipher->decrypt(header, 12);
            // With flag bit 3 the checksum was not known when the header was written, so the high
            // byte of the DOS time is compared instead. Otherwise it is the top byte of the CRC:
            // 0xA1B2C3D4 is checked by 0xA1.
            const auto check = (unsigned char)(entry.flags & 8 ? entry.dosTime >> 8 : entry.crc >> 24);
            if ((unsigned char)header[11] != check)
                return wrongPassword = true, reason = "wrong password", false;
            // From here on, offsets and sizes cover the data alone, which lets the stored case
            // compare its two sizes directly.
            start += 12;
            compressed -= 12;
        }
        // Offsets count from the start of the data. With a cipher, calls must follow one another
        // without gaps, as decodePlain makes them, because each call moves the keys on.
        auto read = [&](std::uint64_t offset, char* buffer, std::size_t size) {
            if (source.read(start + offset, buffer, size) != (long long)size)
                return false;
            if (cipher)
                cipher->decrypt(buffer, size);
            return true;
        };
        // Success here only means that the data could be decoded and handed on; the size and
        // checksum are compared next.
        const bool ok = decodePlain(entry, compressed, read, sink, reason, crc, produced);
        if (ok && (produced != entry.size || crc != entry.crc))
            reason = "bad checksum";
        if (ok && produced == entry.size && crc == entry.crc)
            return true;
        // About one wrong password in 256 passes the header check by chance and shows up only as
        // bad data, so a bad checksum in an encrypted entry is put down to the password.
        if (cipher)
            wrongPassword = true;
        return false;
    }

private:
    template <typename Read, typename Sink>
    bool decodePlain(const ZipEntryRecord& entry, std::uint64_t compressedSize, Read& read, Sink& sink,
                     std::string& reason, std::uint32_t& crc, std::uint64_t& produced) {
        // Method 0 is stored data. Anything else is treated as deflate, which holds because runZip
        // lets only methods 0 and 8 get this far.
        if (entry.method == 0) {
            if (compressedSize != entry.size)
                return reason = "sizes disagree", false;
            m_in.resize(chunk);
            for (std::uint64_t pos = 0; pos < entry.size;) {
                const std::size_t want = std::size_t(std::min<std::uint64_t>(chunk, entry.size - pos));
                if (!read(pos, m_in.data(), want))
                    return reason = "truncated", false;
                // Each call continues from the previous value, so the checksum covers the whole
                // entry although it is read in pieces.
                crc = std::uint32_t(libdeflate_crc32(crc, m_in.data(), want));
                if (!sink(m_in.data(), want))
                    return reason = "cannot write", false;
                pos += want;
            }
            produced = entry.size;
        } else if (entry.size <= wholeLimit && compressedSize <= wholeLimit) {
            // Both sizes come from the archive, and the limit on them keeps these buffers to 4 MiB
            // each.
            m_in.resize(std::size_t(compressedSize));
            m_out.resize(std::size_t(entry.size));
            if (!read(0, m_in.data(), m_in.size()))
                return reason = "truncated", false;
            std::size_t actual = 0;
            const auto status = libdeflate_deflate_decompress(m_libdeflate, m_in.data(), m_in.size(),
                                                              m_out.data(), m_out.size(), &actual);
            // When given a place for the actual size, libdeflate reports success even if the
            // output falls short, so the size has to be compared as well.
            if (status != LIBDEFLATE_SUCCESS || actual != entry.size)
                return reason = "damaged data", false;
            crc = std::uint32_t(libdeflate_crc32(0, m_out.data(), actual));
            if (actual && !sink(m_out.data(), actual))
                return reason = "cannot write", false;
            produced = actual;
        } else {
            z_stream stream{};
            // Negative window bits select raw deflate, since zip data has no zlib header or
            // trailer.
            if (inflateInit2(&stream, -15) != Z_OK)
                return reason = "no memory", false;
            // Frees zlib's state on each of the returns below.
            std::unique_ptr<z_stream, void (*)(z_stream*)> guard(&stream, [](z_stream* s) { inflateEnd(s); });
            m_in.resize(chunk);
            m_out.resize(chunk);
            std::uint64_t pos = 0;
            int status = Z_OK;
            while (status != Z_STREAM_END) {
                // More input is read only when the last piece is used up; one piece of input may
                // fill the output buffer many times.
                if (stream.avail_in == 0) {
                    const std::size_t want =
                        std::size_t(std::min<std::uint64_t>(chunk, compressedSize - pos));
                    // All input is used up, yet the stream has not reached its end.
                    if (want == 0)
                        return reason = "truncated", false;
                    if (!read(pos, m_in.data(), want))
                        return reason = "truncated", false;
                    pos += want;
                    stream.next_in = reinterpret_cast<Bytef*>(m_in.data());
                    stream.avail_in = unsigned(want);
                }
                // The buffer can be refilled from its start each round because the sink has
                // already taken what was in it.
                stream.next_out = reinterpret_cast<Bytef*>(m_out.data());
                stream.avail_out = unsigned(m_out.size());
                status = inflate(&stream, Z_NO_FLUSH);
                if (status != Z_OK && status != Z_STREAM_END)
                    return reason = "damaged data", false;
                const std::size_t got = m_out.size() - stream.avail_out;
                produced += got;
                // Stops as soon as the output exceeds the declared size, before the surplus
                // reaches the sink. Output that falls short is caught by the comparison in decode.
                if (produced > entry.size)
                    return reason = "damaged data", false;
                crc = std::uint32_t(libdeflate_crc32(crc, m_out.data(), got));
                if (got && !sink(m_out.data(), got))
                    return reason = "cannot write", false;
            }
        }
        return true;
    }

    libdeflate_decompressor* m_libdeflate;
    std::vector<char> m_in;
    std::vector<char> m_out;
};

std::string decodedPath(NameDecoder& decoder, const ZipEntryRecord& entry) {
    return entry.utf8 ? entry.name : decoder.decode(entry.name);
}

} // namespace

// Setting tryAnother hands the archive to the caller's next engine, while a returned outcome with
// a message is this engine's own answer. The checks that lead to another engine or to a password
// request all come before anything is written.
Result runZip(Job& job) {
    Result result;
    const auto layout = job.volumes.layout;
    if (layout == VolumeSet::Layout::Rar)
        return result.tryAnother = true, result;
    VolumeSource source;
    if (!source.open(job.volumes.files))
        return {Outcome::Failed, "cannot open the archive"};
    if (beginsAsAnotherFormat(source))
        return result.tryAnother = true, result;
    const ZipParseResult parsed = parseZipDirectory(source, layout == VolumeSet::Layout::SpannedZip);
    if (!parsed.directory) {
        if (parsed.error == ZipParseError::MissingVolume)
            return {Outcome::MissingVolume, "a volume is missing"};
        // A zip whose directory cannot be read is damaged: reading it some other way (its local
        // headers, an earlier end record) would show what no other reader shows.
        if (parsed.error == ZipParseError::Damaged)
            return {Outcome::Failed, "the zip's central directory is damaged"};
        // Not a zip: libarchive knows more formats.
        return result.tryAnother = true, result;
    }
    const ZipDirectory& directory = *parsed.directory;

    NameDecoder decoder(true);
    // Every name without the UTF-8 flag is sampled before the first one is decoded, for listing
    // and extraction alike.
    for (const auto& entry : directory.entries)
        if (!entry.utf8)
            decoder.sample(entry.name);

    // Listing needs only the directory, so it comes before the checks for methods and passwords:
    // an encrypted archive is listed without asking for one.
    if (job.listOnly) {
        for (const auto& entry : directory.entries) {
            const EntryPath path = job.entryPath(decodedPath(decoder, entry), entry.isDirectory());
            if (path.empty())
                continue;
            const auto time = entryTime(entry);
            job.listEntry(path, entry.size,
                          entry.isDirectory() ? EntryType::Directory
                          : entry.isSymlink() ? EntryType::Symlink
                                              : EntryType::File,
                          time ? time->tv_sec : 0);
        }
        return result;
    }

    // Stored and deflated entries, plain or under the traditional encryption (flag bit 6
    // marks the strong kind, method 99 AES).
    const bool simple =
        std::all_of(directory.entries.begin(), directory.entries.end(), [](const ZipEntryRecord& e) {
            // One entry outside these methods sends the whole archive to another engine; the work
            // is not split between two.
            return (e.method == 0 || e.method == 8) && !(e.flags & 0x40);
        });
    if (!simple) {
        for (const auto& entry : directory.entries) {
            // AES entries carry their own authentication, and often no checksum.
            if (entry.method != 99)
                job.zipChecksums[entry.rawName] = entry.crc;
        }
        // libarchive cannot read a zip spread over disks; 7zz can.
        if (layout == VolumeSet::Layout::SpannedZip)
            return runSevenZip(job);
        return result.tryAnother = true, result;
    }

    const bool encrypted = std::any_of(directory.entries.begin(), directory.entries.end(),
                                       [](const ZipEntryRecord& e) { return e.encrypted(); });
    if (encrypted && !job.password)
        return {Outcome::NeedPassword, "a password is needed"};
    job.usedPassword = encrypted;

    // The last entry of a name wins, as when the archive was made.
    std::map<std::string, std::size_t> byPath;
    std::vector<Item> items;
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const auto& entry = directory.entries[i];
        EntryPath path = job.entryPath(decodedPath(decoder, entry), entry.isDirectory());
        if (path.empty() || !job.selected(path))
            continue;
        const Kind kind = entry.isDirectory() ? Kind::Directory
                          : entry.isSymlink() ? Kind::Symlink
                                              : Kind::File;
        const std::string key = joinPath(path);
        // The earlier item is marked, not erased, because byPath holds positions in items. For
        // entries a, b, a the first item gets SIZE_MAX and byPath then points a to position 2.
        if (auto found = byPath.find(key); found != byPath.end())
            items[found->second].index = SIZE_MAX;
        byPath[key] = items.size();
        items.push_back({i, std::move(path), kind, entryTime(entry)});
    }

    SafeWriter writer(job.staging);
    // With a umask of 022 this gives 0644, used for entries that carry no Unix mode.
    const mode_t fileDefault = 0666 & ~currentUmask();
    // These lists point into items, which must not grow or be reordered from here on.
    std::vector<const Item*> files;
    std::vector<const Item*> links;
    for (const auto& item : items) {
        if (item.index == SIZE_MAX)
            continue; // replaced by a later entry of the same name
        const auto& entry = directory.entries[item.index];
        // Folders are made now, on this thread, before any file is written. Links wait until all
        // files are done, so no file is written while a link from this archive is in place.
        if (item.kind == Kind::Directory) {
            if (!writer.makeDirectory(item.path, entry.unixMode(), item.mtime) &&
                !job.askContinue(joinPath(item.path), "cannot make the folder"))
                return {Outcome::Failed, "cannot make a folder"};
        } else {
            (item.kind == Kind::File ? files : links).push_back(&item);
        }
    }
    // Reading in archive order keeps the disk's read-ahead useful.
    std::sort(files.begin(), files.end(), [&](const Item* a, const Item* b) {
        return directory.entries[a->index].localHeader < directory.entries[b->index].localHeader;
    });

    std::atomic<std::size_t> next{0};
    std::atomic<std::uint64_t> doneBytes{0};
    std::atomic<std::uint32_t> written{0};
    std::atomic<bool> abort{false};
    std::atomic<bool> damaged{false};
    std::atomic<bool> wrongPassword{false};
    const auto total = std::uint32_t(std::min<std::size_t>(files.size() + links.size(), UINT32_MAX));

    // Called from any working thread. A yes skips the entry and marks the result as damaged; a no
    // makes every thread stop before its next file.
    auto fail = [&](const Item& item, const std::string& reason) {
        if (job.askContinue(joinPath(item.path), reason))
            damaged = true;
        else
            abort = true;
    };

    auto work = [&] {
        Decoder decoder;
        // Each increment hands out a different index, so no file is decoded twice. The stop flag
        // is read between files, and an entry already being decoded is carried through.
        for (std::size_t i = next++; i < files.size() && !abort; i = next++) {
            const Item& item = *files[i];
            const auto& entry = directory.entries[item.index];
            std::string reason;
            const auto start = zipDataOffset(source, entry);
            if (!start) {
                fail(item, "damaged header");
                continue;
            }
            UniqueFd fd = writer.createFile(item.path);
            if (!fd.valid()) {
                fail(item, "cannot create the file");
                continue;
            }
            // The sink borrows the descriptor; fd keeps ownership and stays open until decode has
            // returned.
            const int raw = fd.get();
            bool wrong = false;
            const bool ok = decoder.decode(
                source, entry, *start,
                [raw, &job](const char* data, std::size_t size) {
                    // Feeds the watch that main sets up to end a decoder that makes no headway.
                    job.advance.decoded(size);
                    return writeAll(raw, data, size);
                },
                reason, job.password, wrong);
            // No question is asked here: the one password serves all entries, so going on would
            // not help.
            if (wrong) {
                fd.reset();
                writer.removeEntry(item.path);
                wrongPassword = true;
                abort = true;
                break;
            }
            // A failed entry's descriptor is closed before its file is removed.
            if (!ok)
                fd.reset();
            if (ok && writer.finishFile(std::move(fd), entry.unixMode().value_or(fileDefault), item.mtime)) {
                ++written;
            } else {
                writer.removeEntry(item.path);
                // The reason is empty when decoding succeeded and finishing the file did not.
                fail(item, reason.empty() ? "cannot write" : reason);
            }
            // Counts the entry's data plus its record in the central directory, 46 fixed bytes and
            // the name, to come closer to the size of the archive. Failed entries that were
            // decoded count too.
            doneBytes += entry.compressedSize + 46 + entry.name.size();
        }
    };
    // The library may report 0 when the number of processors is unknown; the clamp turns that into
    // 1.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    // Starts at 1 because this thread works as well: three files on eight processors give two
    // extra threads, and one file or none gives no extra thread.
    for (unsigned t = 1; t < std::min<std::size_t>(threads, std::max<std::size_t>(files.size(), 1)); ++t)
        pool.emplace_back(work);
    std::mutex reporting;
    std::condition_variable workDone;
    bool running = true;
    // The end of the work wakes the reporter, so the job's end never waits for its next report.
    const auto workEnded = [&] {
        std::unique_lock lock(reporting);
        // True once the work has ended, false after 100 ms without that. Testing the condition
        // under the lock means an end signalled before the wait began is not missed.
        return workDone.wait_for(lock, std::chrono::milliseconds(100), [&] { return !running; });
    };
    std::thread reporter([&] {
        for (;;) {
            job.progress(doneBytes);
            if (workEnded())
                break;
            job.count(written, total);
        }
    });
    // The order matters: the pool is joined first, then the reporter is told to end and joined.
    // All of them use local variables of this function, so none may outlive it.
    work();
    for (auto& thread : pool)
        thread.join();
    {
        const std::lock_guard lock(reporting);
        running = false;
    }
    workDone.notify_one();
    reporter.join();
    // Tested before the stop flag, because a wrong password sets both.
    if (wrongPassword)
        return {Outcome::WrongPassword, "wrong password"};
    if (abort)
        return {Outcome::Failed, "a damaged entry"};

    Decoder linkDecoder;
    for (const Item* item : links) {
        const auto& entry = directory.entries[item->index];
        std::string target, reason;
        const auto start = zipDataOffset(source, entry);
        bool wrong = false;
        // The steps run left to right and stop at the first failure. A link's data is its target
        // path, collected in memory, hence the limit of 64 KiB on its size.
        const bool ok =
            start && entry.size < 65536 &&
            linkDecoder.decode(
                source, entry, *start,
                [&target](const char* data, std::size_t size) { return target.append(data, size), true; },
                reason, job.password, wrong) &&
            writer.makeSymlink(item->path, target, item->mtime);
        if (wrong)
            return {Outcome::WrongPassword, "wrong password"};
        if (ok)
            ++written;
        else if (!job.askContinue(joinPath(item->path), "cannot make the link"))
            return {Outcome::Failed, "a damaged link"};
        else
            damaged = true;
    }
    // Adding files and links changes a folder's modification time, so the folders are finished
    // after the last of them.
    writer.finishDirectories();
    // Files that failed before decoding, and links, were not counted, so the total is reported
    // outright.
    job.progress(job.totalBytes, true);
    job.count(written, total);
    // Unlike Failed, this outcome makes main leave the extracted files in the staging folder.
    if (damaged)
        return {Outcome::FailedKept, "damaged entries were skipped"};
    return result;
}

} // namespace worker
