#include "archive/worker/Engines.h"

#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <sys/stat.h>
#include <zlib.h>

namespace worker {

using namespace qnla;
using protocol::EntryType;
using protocol::Outcome;

namespace {

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

ArchivePtr openArchive(const Job& job) {
    ArchivePtr a(archive_read_new(), archive_read_free);
    archive_read_support_filter_all(a.get());
    archive_read_support_format_all(a.get());
    archive_read_support_format_raw(a.get());
    if (job.password)
        archive_read_add_passphrase(a.get(), job.password->c_str());
    std::vector<const char*> names;
    for (const auto& file : job.volumes.files)
        names.push_back(file.c_str());
    names.push_back(nullptr);
    if (archive_read_open_filenames(a.get(), names.data(), 1 << 20) != ARCHIVE_OK)
        return ArchivePtr(nullptr, archive_read_free);
    return a;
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
    ArchivePtr a = openArchive(job);
    if (!a) {
        Result result{Outcome::Unsupported, "not an archive libarchive reads"};
        result.tryAnother = true;
        return result;
    }
    NameDecoder decoder;
    // When the names can be read without decoding all the data, look at them all first, so
    // that one encoding serves the whole archive.
    if (archive_filter_code(a.get(), 0) == ARCHIVE_FILTER_NONE) {
        if (ArchivePtr pre = openArchive(job)) {
            archive_entry* entry;
            for (int n = 0; n < 100000 && archive_read_next_header(pre.get(), &entry) == ARCHIVE_OK; ++n)
                if (const char* name = archive_entry_pathname(entry))
                    decoder.sample(name);
        }
    }

    SafeWriter writer(job.staging);
    const mode_t fileDefault = 0666 & ~currentUmask();
    std::uint32_t written = 0, seen = 0;
    bool damaged = false;
    std::vector<char> hole;
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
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
        const bool raw = (archive_format(a.get()) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAW;
        if (raw && archive_filter_code(a.get(), 0) == ARCHIVE_FILTER_NONE) {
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
        const EntryPath path = splitEntryPath(name);
        if (path.empty() || !job.selected(path))
            continue;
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

        if (job.listOnly) {
            const EntryType type = filetype == AE_IFDIR   ? EntryType::Directory
                                   : filetype == AE_IFLNK ? EntryType::Symlink
                                                          : EntryType::File;
            job.listEntry(path,
                          archive_entry_size_is_set(entry) ? std::uint64_t(archive_entry_size(entry)) : 0,
                          type, mtime ? mtime->tv_sec : 0);
            continue;
        }

        bool ok = true;
        std::string reason;
        if (hardlink) {
            ok = writer.makeHardlink(path, splitEntryPath(decoder.decode(hardlink)));
            reason = "cannot make the hard link";
        } else if (filetype == AE_IFDIR) {
            ok = writer.makeDirectory(path, perm ? std::optional<mode_t>(perm) : std::nullopt, mtime);
            reason = "cannot make the folder";
        } else if (filetype == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            ok = target && writer.makeSymlink(path, decoder.decode(target), mtime);
            reason = "cannot make the link";
        } else if (filetype == AE_IFREG || filetype == 0) {
            UniqueFd fd = writer.createFile(path);
            if (!fd.valid()) {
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
                if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
                    reason = errorOf(a.get());
                    ok = false;
                    if (encrypted)
                        return {Outcome::WrongPassword, reason};
                    if (mentionsUnsupported(reason) || is7z(a.get())) {
                        // A method this build of libarchive lacks: not damage, another engine may read it.
                        fd.reset();
                        writer.removeEntry(path);
                        Result result{Outcome::Unsupported, reason};
                        result.tryAnother = !isRar(a.get());
                        return result;
                    }
                    if (r == ARCHIVE_FATAL) {
                        fd.reset();
                        writer.removeEntry(path);
                        Result result = classify(job, a.get(), reason, false);
                        if (result.tryAnother && written > 0)
                            result.tryAnother = written == 0;
                        return result;
                    }
                    break;
                }
                if (offset > end && ::lseek(fd.get(), offset, SEEK_SET) < 0) {
                    ok = false;
                    reason = "cannot write";
                    break;
                }
                // zlib answers 0 for a null buffer, whatever came before.
                if (expectedCrc && size)
                    crc = crc32(crc, static_cast<const Bytef*>(data), uInt(size));
                if (size && !writeAll(fd.get(), data, size)) {
                    ok = false;
                    reason = "cannot write";
                    break;
                }
                end = offset + la_int64_t(size);
                job.progress(std::uint64_t(archive_filter_bytes(a.get(), -1)));
            }
            if (ok && expectedCrc && std::uint32_t(crc) != *expectedCrc) {
                ok = false;
                reason = "bad checksum";
            }
            // A sparse file may end in a hole.
            if (ok && archive_entry_size_is_set(entry) && archive_entry_size(entry) > end)
                ok = ::ftruncate(fd.get(), archive_entry_size(entry)) == 0;
            if (ok)
                ok = writer.finishFile(std::move(fd), perm ? perm : fileDefault, mtime);
            if (!ok) {
                fd.reset();
                writer.removeEntry(path);
            }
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
        job.progress(std::uint64_t(archive_filter_bytes(a.get(), -1)));
        job.count(written, 0);
    }
    if (archive_read_close(a.get()) != ARCHIVE_OK && !damaged)
        return {Outcome::Failed, errorOf(a.get())};
    if (!job.listOnly)
        writer.finishDirectories();
    job.progress(job.totalBytes, true);
    if (damaged)
        return {Outcome::FailedKept, "damaged entries were skipped"};
    return {};
}

} // namespace worker
