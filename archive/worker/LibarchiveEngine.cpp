#include "archive/read/RarHeaders.h"
#include "archive/read/ZipDirectory.h"
#include "archive/worker/DecodeAhead.h"
#include "archive/worker/Engines.h"
#include "archive/worker/FileWriters.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace worker {

using namespace qnla;
using protocol::EntryType;
using protocol::Outcome;

namespace {

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

// The archive's files as one stream that libarchive reads, seeks and skips in, marking how far
// the input has got for the watchdog (Advance). A set of volumes is their concatenation.
class FileInput {
public:
    FileInput(const VolumeSet& volumes, Advance& advance)
        : m_advance(advance) {
        m_open = m_source.open(volumes.files);
    }
    bool valid() const { return m_open; }

    static la_ssize_t read(archive* a, void* data, const void** buffer) {
        auto* self = static_cast<FileInput*>(data);
        const long long n =
            self->m_source.read(self->m_position, self->m_buffer.data(), self->m_buffer.size());
        if (n < 0) {
            archive_set_error(a, EIO, "cannot read the archive");
            return -1;
        }
        self->m_position += std::uint64_t(n);
        self->m_advance.reachedInput(self->m_position);
        *buffer = self->m_buffer.data();
        return la_ssize_t(n);
    }
    static la_int64_t skip(archive*, void* data, la_int64_t request) {
        auto* self = static_cast<FileInput*>(data);
        const auto step = std::min<std::uint64_t>(std::uint64_t(std::max<la_int64_t>(request, 0)),
                                                  self->m_source.size() -
                                                      std::min(self->m_position, self->m_source.size()));
        self->m_position += step;
        return la_int64_t(step);
    }
    static la_int64_t seek(archive*, void* data, la_int64_t offset, int whence) {
        auto* self = static_cast<FileInput*>(data);
        const la_int64_t base = whence == SEEK_CUR   ? la_int64_t(self->m_position)
                                : whence == SEEK_END ? la_int64_t(self->m_source.size())
                                                     : 0;
        if (base + offset < 0)
            return ARCHIVE_FATAL;
        self->m_position = std::uint64_t(base + offset);
        return la_int64_t(self->m_position);
    }

private:
    VolumeSource m_source;
    bool m_open = false;
    Advance& m_advance;
    std::uint64_t m_position = 0;
    std::vector<char> m_buffer = std::vector<char>(1 << 20);
};

// Only the formats that hold files, those the library's name test takes for archives. The
// others that libarchive knows describe files without holding them (mtree above all), and would
// turn a compressed text whose lines look like such a description into empty files.
void supportArchiveFormats(archive* a) {
    archive_read_support_format_7zip(a);
    archive_read_support_format_cab(a);
    archive_read_support_format_cpio(a);
    archive_read_support_format_iso9660(a);
    archive_read_support_format_lha(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_xar(a);
    archive_read_support_format_zip(a);
    // A single compressed file: its content as it is.
    archive_read_support_format_raw(a);
    // Compression layers of those; none that hands the data to another program.
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_compress(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_lz4(a);
    archive_read_support_filter_lzip(a);
    archive_read_support_filter_lzma(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_zstd(a);
}

// libarchive peels off as many compression layers as it finds (up to 25); real archives have one
// or two. More, a gzip that holds itself among them, is damage, which no other engine should
// read a layer further into.
constexpr int maxLayers = 4;

Result deeplyNested() {
    Result result{Outcome::Failed, "compressed more deeply than any archive is"};
    result.definitive = true;
    return result;
}

struct Opened {
    std::unique_ptr<DecodeAhead> ahead;
    std::unique_ptr<FileInput> input;
    std::string error;
    // Last, so that it goes first: libarchive reads from the input until it is freed.
    ArchivePtr archive{nullptr, archive_read_free};
};

// The layer of a single file that is decoded on threads of our own.
std::optional<DecodeAhead::Layer> layerOf(const Job& job) {
    if (job.volumes.files.size() != 1)
        return std::nullopt;
    UniqueFd fd(::open(job.volumes.first().c_str(), O_RDONLY | O_CLOEXEC));
    return fd.valid() ? DecodeAhead::layerOf(fd.get()) : std::nullopt;
}

Opened openArchive(Job& job, bool decodeAhead) {
    Opened opened;
    opened.archive.reset(archive_read_new());
    archive* a = opened.archive.get();
    supportArchiveFormats(a);
    if (job.password)
        archive_read_add_passphrase(a, job.password->c_str());
    int status;
    if (const auto layer = decodeAhead ? layerOf(job) : std::nullopt) {
        UniqueFd file(::open(job.volumes.first().c_str(), O_RDONLY | O_CLOEXEC));
        opened.ahead = std::make_unique<DecodeAhead>(std::move(file), *layer, job.advance);
        status = archive_read_open(a, opened.ahead.get(), nullptr, DecodeAhead::read, nullptr);
    } else {
        opened.input = std::make_unique<FileInput>(job.volumes, job.advance);
        if (!opened.input->valid()) {
            opened.archive.reset();
            return opened;
        }
        archive_read_set_read_callback(a, FileInput::read);
        archive_read_set_skip_callback(a, FileInput::skip);
        archive_read_set_seek_callback(a, FileInput::seek);
        archive_read_set_callback_data(a, opened.input.get());
        status = archive_read_open1(a);
    }
    if (status != ARCHIVE_OK) {
        const char* text = archive_error_string(a);
        opened.error = text ? text : "";
        opened.archive.reset();
    }
    return opened;
}

std::string errorOf(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "unknown error";
}

bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

bool isRar(archive* a) {
    const int base = archive_format(a) & ARCHIVE_FORMAT_BASE_MASK;
    return base == ARCHIVE_FORMAT_RAR || base == ARCHIVE_FORMAT_RAR_V5;
}

bool is7z(archive* a) {
    return (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_7ZIP;
}

bool mentionsUnsupported(const std::string& message) {
    return contains(message, "nsupported") || contains(message, "not supported") ||
           contains(message, "ncrypt");
}

bool mentionsTruncation(const std::string& message) {
    return contains(message, "runcated") || contains(message, "remature") ||
           contains(message, "nexpected end") || contains(message, "next volume");
}

std::optional<timespec> mtimeOf(archive_entry* entry) {
    if (!archive_entry_mtime_is_set(entry))
        return std::nullopt;
    return timespec{archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)};
}

// Passes over an entry's data. A compressed stream must be decoded to skip it, which can take
// long; reading it here keeps the progress (and so the library's watchdog) informed.
bool skipData(Job& job, archive* a, bool compressed, const std::function<std::uint64_t()>& consumed) {
    if (!compressed && !is7z(a))
        return archive_read_data_skip(a) == ARCHIVE_OK;
    for (;;) {
        const void* data;
        size_t size;
        la_int64_t offset;
        const int r = archive_read_data_block(a, &data, &size, &offset);
        if (r == ARCHIVE_EOF)
            return true;
        if (r != ARCHIVE_OK)
            return false;
        job.advance.decoded(size);
        job.progress(consumed());
    }
}

// What a failure at the archive's level means for this archive.
Result classify(Job& job, archive* a, const std::string& message, bool beforeAnyEntry) {
    if (isRar(a) && mentionsUnsupported(message))
        return {Outcome::Unsupported, message};
    if (job.volumes.isVolumes() && mentionsTruncation(message))
        return {Outcome::MissingVolume, message};
    // 7zz reads every 7z that libarchive cannot (newer filters and codecs among them).
    if (!isRar(a) && (beforeAnyEntry || mentionsUnsupported(message) || is7z(a))) {
        Result result{Outcome::Unsupported, message};
        result.tryAnother = true;
        return result;
    }
    return {Outcome::Failed, message};
}

} // namespace

Result runLibarchive(Job& job) {
    Opened opened = openArchive(job, true);
    if (!opened.archive) {
        if (contains(opened.error, "too many filters"))
            return deeplyNested();
        Result result{Outcome::Unsupported, "not an archive libarchive reads"};
        result.tryAnother = true;
        return result;
    }
    const std::unique_ptr<DecodeAhead>& ahead = opened.ahead;
    ArchivePtr& a = opened.archive;
    // The bottom filter of libarchive's stack is the file itself.
    if ((ahead ? ahead->layers() : 0) + archive_filter_count(a.get()) - 1 > maxLayers)
        return deeplyNested();
    const bool compressed = ahead || archive_filter_code(a.get(), 0) != ARCHIVE_FILTER_NONE;
    auto consumed = [&] {
        return ahead ? ahead->consumed() : std::uint64_t(archive_filter_bytes(a.get(), -1));
    };
    NameDecoder decoder;
    // When the names can be read without decoding all the data, look at them all first, so
    // that one encoding serves the whole archive.
    if (!compressed) {
        if (Opened pre = openArchive(job, false); pre.archive) {
            archive_entry* entry;
            for (int n = 0; n < 100000 && archive_read_next_header(pre.archive.get(), &entry) == ARCHIVE_OK;
                 ++n)
                if (const char* name = archive_entry_pathname(entry))
                    decoder.sample(name);
        }
    }

    // libarchive checks no stored RAR 5 file's checksum, and takes a header that runs past the
    // end for the end of the archive: the headers are walked here first.
    Rar5Files rar5;
    Rar5Walk rar5Walk = Rar5Walk::Unknown;
    if (!compressed) {
        VolumeSource source;
        if (source.open(job.volumes.files))
            rar5Walk = walkRar5(source, rar5);
        if (rar5Walk == Rar5Walk::Damaged)
            return {Outcome::Failed, "damaged RAR headers"};
        if (rar5Walk == Rar5Walk::MissingVolume)
            return {Outcome::MissingVolume, "a volume is missing"};
    }

    SafeWriter writer(job.staging);
    FileWriters files(writer, job);
    const mode_t fileDefault = 0666 & ~currentUmask();
    std::uint32_t written = 0, seen = 0;
    bool damaged = false;
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (files.refused())
            return {Outcome::Failed, "a damaged entry"};
        // RETRY is libarchive's word for a damaged header it skipped: damage all the same.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            const std::string message = errorOf(a.get());
            if (status == ARCHIVE_FATAL || seen == 0)
                return classify(job, a.get(), message, seen == 0);
            if (!job.askContinue("", message))
                return {Outcome::Failed, message};
            damaged = true;
            continue;
        }
        ++seen;
        // 7zz as Debian builds it reads no RAR: libarchive's verdict is the last word.
        job.readAsRar = job.readAsRar || isRar(a.get());
        const bool raw = (archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAW;
        if (raw && !compressed) {
            // A file of no format we know, not even compressed.
            Result result{Outcome::Unsupported, "not an archive"};
            result.tryAnother = true;
            return result;
        }
        std::string name;
        if (raw) {
            name = compressedContentName(job.archiveName);
        } else if (const char* rawName = archive_entry_pathname(entry)) {
            name = decoder.decode(rawName);
        }
        // libarchive leaves some checksums unchecked (stored entries under ZipCrypto among
        // them), and a wrong password that passes the check byte then yields garbage.
        std::optional<std::uint32_t> expectedCrc;
        if (const char* rawName = archive_entry_pathname(entry);
            rawName && !job.zipChecksums.empty() &&
            (archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP) {
            if (auto found = job.zipChecksums.find(rawName); found != job.zipChecksums.end())
                expectedCrc = found->second;
        }
        if (const char* rawName = archive_entry_pathname(entry);
            rawName && rar5Walk == Rar5Walk::Read &&
            (archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAR_V5) {
            if (auto found = rar5.checksums.find(rawName); found != rar5.checksums.end())
                expectedCrc = found->second;
        }
        const EntryPath path = job.entryPath(name, archive_entry_filetype(entry) == AE_IFDIR);
        if (path.empty() || !job.selected(path)) {
            // Damage found while passing over an entry shows at the next header.
            skipData(job, a.get(), compressed, consumed);
            continue;
        }
        if (job.listOnly) {
            const unsigned listedType = archive_entry_filetype(entry);
            const auto listedTime = mtimeOf(entry);
            const EntryType type = listedType == AE_IFDIR   ? EntryType::Directory
                                   : listedType == AE_IFLNK ? EntryType::Symlink
                                                            : EntryType::File;
            job.listEntry(path,
                          archive_entry_size_is_set(entry) ? std::uint64_t(archive_entry_size(entry)) : 0,
                          type, listedTime ? listedTime->tv_sec : 0);
            skipData(job, a.get(), compressed, consumed);
            job.progress(consumed());
            continue;
        }
        // Names can be listed without a password; data cannot be read without one.
        const bool encrypted = archive_entry_is_encrypted(entry);
        if (encrypted) {
            if (isRar(a.get()))
                return {Outcome::Unsupported, "encrypted RAR archives cannot be read"};
            if (is7z(a.get())) {
                Result result{Outcome::Unsupported, "encrypted 7z"};
                result.tryAnother = true;
                return result;
            }
            if (!job.password)
                return {Outcome::NeedPassword, "a password is needed"};
            job.usedPassword = true;
        }
        const unsigned filetype = archive_entry_filetype(entry);
        const char* hardlink = archive_entry_hardlink(entry);
        const auto mtime = mtimeOf(entry);
        const mode_t perm = archive_entry_perm(entry);

        bool ok = true;
        std::string reason;
        // Files are written on other threads: whatever could meet one waits for it.
        if (hardlink || filetype == AE_IFDIR || filetype == AE_IFLNK)
            files.settle(path);
        if (hardlink) {
            const EntryPath target = splitEntryPath(decoder.decode(hardlink));
            files.settle(target);
            ok = writer.makeHardlink(path, target);
            reason = "cannot make the hard link";
        } else if (filetype == AE_IFDIR) {
            ok = writer.makeDirectory(path, perm ? std::optional<mode_t>(perm) : std::nullopt, mtime);
            reason = "cannot make the folder";
        } else if (filetype == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            ok = target && writer.makeSymlink(path, decoder.decode(target), mtime);
            reason = "cannot make the link";
        } else if (filetype == AE_IFREG || filetype == 0 ||
                   (filetype == AE_IFIFO && archive_entry_size_is_set(entry) &&
                    archive_entry_size(entry) > 0)) {
            FileWriters::File file = files.begin(path);
            if (!file.valid()) {
                ok = false;
                reason = "cannot create the file";
            }
            la_int64_t end = 0;
            uLong crc = crc32(0, nullptr, 0);
            while (ok) {
                const void* data;
                size_t size;
                la_int64_t offset;
                const int r = archive_read_data_block(a.get(), &data, &size, &offset);
                if (r == ARCHIVE_EOF)
                    break;
                // A warning here is a checksum or a size that does not match: damage.
                if (r != ARCHIVE_OK) {
                    reason = errorOf(a.get());
                    ok = false;
                    if (encrypted && !mentionsUnsupported(reason))
                        return {Outcome::WrongPassword, reason};
                    if (mentionsUnsupported(reason)) {
                        // A method this build of libarchive lacks: not damage, another engine may read it.
                        files.discard(std::move(file));
                        Result result{Outcome::Unsupported, reason};
                        result.tryAnother = !isRar(a.get());
                        return result;
                    }
                    if (r == ARCHIVE_FATAL) {
                        files.discard(std::move(file));
                        Result result = classify(job, a.get(), reason, false);
                        if (result.tryAnother && written > 0)
                            result.tryAnother = written == 0;
                        return result;
                    }
                    break;
                }
                // zlib answers 0 for a null buffer, whatever came before.
                if (expectedCrc && size)
                    crc = crc32(crc, static_cast<const Bytef*>(data), uInt(size));
                if (!file.write(offset, data, size)) {
                    ok = false;
                    reason = "cannot write";
                    break;
                }
                job.advance.decoded(size);
                end = offset + la_int64_t(size);
                job.progress(consumed());
            }
            if (ok && expectedCrc && std::uint32_t(crc) != *expectedCrc) {
                ok = false;
                reason = "bad checksum";
            }
            // A sparse file may end in a hole; any other file that ends early is cut short
            // (libarchive lets a member that goes on in a missing volume simply end).
            if (ok && archive_entry_size_is_set(entry) && archive_entry_size(entry) > end) {
                if (archive_entry_sparse_count(entry) > 0) {
                    ok = file.extend(archive_entry_size(entry));
                } else {
                    ok = false;
                    reason = "truncated data";
                    if (job.volumes.isVolumes() ||
                        (archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAR_V5 ||
                        (archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAR) {
                        files.discard(std::move(file));
                        return {Outcome::MissingVolume, reason};
                    }
                }
            }
            // A failed entry's descriptor is closed before its file is removed.
            if (!ok)
                files.discard(std::move(file));
            else
                ok = files.finish(std::move(file), perm ? perm : fileDefault, mtime);
            if (!ok)
                writer.removeEntry(path);
        } else {
            continue; // devices, fifos and sockets are not made
        }
        if (ok) {
            ++written;
        } else {
            if (encrypted)
                return {Outcome::WrongPassword, reason};
            if (!job.askContinue(joinPath(path), reason))
                return {Outcome::Failed, reason};
            damaged = true;
        }
        job.progress(consumed());
        job.count(written, 0);
    }
    files.wait();
    if (files.refused())
        return {Outcome::Failed, "a damaged entry"};
    damaged = damaged || files.damaged();
    if (rar5Walk == Rar5Walk::Read && seen < rar5.count && !damaged)
        return {Outcome::Failed, "entries of the archive were not read"};
    if (archive_read_close(a.get()) != ARCHIVE_OK && !damaged)
        return {Outcome::Failed, errorOf(a.get())};
    if (ahead) {
        if (const std::string error = ahead->drain(); !error.empty())
            return {Outcome::Failed, error};
    }
    if (!job.listOnly)
        writer.finishDirectories();
    job.progress(job.totalBytes, true);
    if (damaged)
        return {Outcome::FailedKept, "damaged entries were skipped"};
    return {};
}

} // namespace worker
