/*
 * Reads the directory of a zip, possibly spread over several files, and locates the data of its
 * entries. VolumeSource joins the files into one range of offsets, and everything else works on
 * that range. parseZipDirectory() searches for the end record from the back, lets a Zip64 record
 * override it, then loads the central directory and turns each entry's recorded offset into one in
 * the joined range. zipDataOffset() takes such an entry and finds where its data begins.
 * beginsAsAnotherFormat() looks only at signatures and needs no parsed directory.
 */
#include "archive/read/ZipDirectory.h"

#include "archive/zip/ZipFormat.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <zlib.h>

namespace qnla {

namespace {

using namespace zip;

// A short read counts as failure, so callers never look at a partly filled buffer.
bool readExact(const VolumeSource& source, std::uint64_t offset, void* buffer, std::size_t size) {
    return offset <= source.size() && source.read(offset, buffer, size) == (long long)size;
}

} // namespace

// Files of 100 and 50 bytes get the starts 0 and 100 and a total of 150. When a file cannot be
// used the ones before it stay listed, so the source is to be used only after true.
bool VolumeSource::open(const std::vector<std::string>& files) {
    m_fds.clear();
    m_starts.clear();
    m_sizes.clear();
    m_total = 0;
    for (const auto& file : files) {
        UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat info;
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
            return false;
        m_starts.push_back(m_total);
        m_sizes.push_back(std::uint64_t(info.st_size));
        m_total += std::uint64_t(info.st_size);
        m_fds.push_back(std::move(fd));
    }
    return !m_fds.empty();
}

// Returns fewer bytes than asked at the end of the last file, and -1 on an error even if some
// bytes were already read. With the files of 100 and 50 bytes, 20 bytes from offset 90 come as 10
// from each.
long long VolumeSource::read(std::uint64_t offset, void* buffer, std::size_t size) const {
    auto* out = static_cast<char*>(buffer);
    long long done = 0;
    // Find the file that holds the offset.
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    // The first start is 0, so this happens only when no file is open.
    if (it == m_starts.begin())
        return -1;
    std::size_t index = std::size_t(it - m_starts.begin()) - 1;
    while (size > 0 && index < m_fds.size()) {
        const std::uint64_t inFile = offset - m_starts[index];
        if (inFile >= m_sizes[index]) {
            ++index;
            continue;
        }
        const std::size_t chunk = std::size_t(std::min<std::uint64_t>(size, m_sizes[index] - inFile));
        const ssize_t got = ::pread(m_fds[index].get(), out + done, chunk, off_t(inFile));
        if (got < 0)
            return -1;
        // The file has become shorter than it was at open(); what was read so far is returned.
        if (got == 0)
            break;
        done += got;
        offset += std::uint64_t(got);
        size -= std::size_t(got);
    }
    return done;
}

// A trailing slash decides first, then the file type in the upper 16 bits if the entry was made on
// Unix (host 3), then the DOS directory bit. Attributes 0x41ED0010 hold the mode 040755, a
// directory. A Unix entry without a type falls through to the DOS bit.
bool ZipEntryRecord::isDirectory() const {
    if (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        return true;
    if (const auto mode = (externalAttributes >> 16) & 0170000; (versionMadeBy >> 8) == 3 && mode)
        return mode == 0040000;
    return externalAttributes & 0x10;
}

bool ZipEntryRecord::isSymlink() const {
    return (versionMadeBy >> 8) == 3 && ((externalAttributes >> 16) & 0170000) == 0120000;
}

// Only the nine permission bits are given: 0104755 yields 0755, without set-user-ID. With none of
// them set there is no mode to report.
std::optional<std::uint32_t> ZipEntryRecord::unixMode() const {
    const std::uint32_t mode = externalAttributes >> 16;
    if ((versionMadeBy >> 8) == 3 && (mode & 0777))
        return mode & 0777;
    return std::nullopt;
}

ZipParseResult parseZipDirectory(const VolumeSource& source, bool spanned) {
    ZipParseResult result;
    const std::uint64_t total = source.size();
    if (total < kEndSize)
        return result;
    // The end record lies in the last 64 KiB + 22 bytes; search backwards for its signature.
    const std::size_t tail = std::size_t(std::min<std::uint64_t>(total, 0xFFFF + kEndSize));
    std::vector<unsigned char> buffer(tail);
    const std::uint64_t tailStart = total - tail;
    if (!readExact(source, tailStart, buffer.data(), tail))
        return result;
    // The last record is the one every other reader reads; a comment cut short by the end of the
    // file is tolerated as they tolerate it, so that no earlier record (of a zip stored inside,
    // or of data before it) gives a view of the archive that no other reader shows.
    std::optional<std::size_t> found;
    // The test comes before the decrement, so i runs from tail - kEndSize down to 0, and a whole
    // end record fits in the buffer at each position.
    for (std::size_t i = tail - kEndSize + 1; i-- > 0;) {
        if (le32(&buffer[i]) == kEndSignature) {
            found = i;
            break;
        }
    }
    if (!found)
        return result;
    // Until here a failure kept the initial error; from now on it is Damaged unless set otherwise.
    // It is not reset on success, so a filled `directory` is what tells success.
    result.error = ZipParseError::Damaged;
    const unsigned char* eocd = &buffer[*found];
    const std::uint64_t eocdPos = tailStart + *found;
    std::uint32_t thisDisk = le16(eocd + 4);
    std::uint32_t cdDisk = le16(eocd + 6);
    std::uint64_t count = le16(eocd + 10);
    std::uint64_t cdSize = le32(eocd + 12);
    std::uint64_t cdOffset = le32(eocd + 16);
    // Where the central directory ends: at the end record, or at the Zip64 record if there is one.
    std::uint64_t cdEnd = eocdPos;

    if (eocdPos >= kZip64LocatorSize) {
        unsigned char locator[kZip64LocatorSize];
        if (readExact(source, eocdPos - kZip64LocatorSize, locator, sizeof locator) &&
            le32(locator) == kZip64LocatorSignature) {
            const std::uint32_t z64Disk = le32(locator + 4);
            std::uint64_t z64Pos = le64(locator + 8);
            if (spanned) {
                if (z64Disk >= source.fileCount())
                    return result.error = ZipParseError::MissingVolume, result;
                // In a spanned archive the position counts from the start of its disk, so it is
                // moved into the joined range.
                z64Pos += source.fileStart(z64Disk);
            }
            constexpr std::uint64_t beforeLocator = kZip64EndSize + kZip64LocatorSize;
            unsigned char record[kZip64EndSize];
            // A prefixed archive moves the record: look where it should be, then just before the locator.
            if (!readExact(source, z64Pos, record, sizeof record) || le32(record) != kZip64EndSignature) {
                if (eocdPos < beforeLocator ||
                    !readExact(source, eocdPos - beforeLocator, record, sizeof record) ||
                    le32(record) != kZip64EndSignature)
                    return result;
                z64Pos = eocdPos - beforeLocator;
            }
            // These replace the narrow values of the end record, whether or not those were at
            // their limit.
            thisDisk = le32(record + 16);
            cdDisk = le32(record + 20);
            count = le64(record + 32);
            cdSize = le64(record + 40);
            cdOffset = le64(record + 48);
            cdEnd = z64Pos;
        }
    }
    ZipDirectory directory;
    // Disks are numbered from 0: .z01, .z02 and .zip make the last one disk 2 and the count 3,
    // which has to equal the number of files.
    directory.diskCount = thisDisk + 1;
    std::uint64_t cdStart;
    std::int64_t shift = 0;
    if (spanned) {
        if (directory.diskCount != source.fileCount() || cdDisk >= source.fileCount())
            return result.error = ZipParseError::MissingVolume, result;
        cdStart = source.fileStart(cdDisk) + cdOffset;
    } else {
        if (thisDisk != 0 && directory.diskCount > 1) {
            // A spanned archive read as one stream: the other disks are not here.
            return result.error = ZipParseError::MissingVolume, result;
        }
        if (cdSize > cdEnd)
            return result;
        // The start is measured back from the end, not taken from the recorded offset. With the
        // end at 1500, a size of 300 and a recorded offset of 1000, it is 1200 and the shift is
        // 200, so a local header recorded at 40 is found at 240.
        cdStart = cdEnd - cdSize;
        // Data before the archive (a self-extractor) shifts every recorded offset.
        shift = std::int64_t(cdStart) - std::int64_t(cdOffset);
        // The directory would begin before its recorded offset, which data put in front cannot
        // explain.
        if (shift < 0)
            return result;
    }
    // Size and count come from the file, so they are bounded before memory is reserved for them.
    // An entry takes at least 46 bytes: a directory of 460 bytes allows a count of up to 11.
    if (cdSize > total || cdStart > total - std::min(cdSize, total) || count > cdSize / 46 + 1)
        return result;
    std::vector<unsigned char> cd(static_cast<std::size_t>(cdSize));
    if (!readExact(source, cdStart, cd.data(), cd.size()))
        return result;
    std::size_t pos = 0;
    directory.entries.reserve(std::size_t(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        // The length check further down keeps pos within cd.size(), so this subtraction cannot
        // wrap. One bad entry fails the whole parse, as the directory is handed over only after
        // the loop.
        if (cd.size() - pos < kCentralHeaderSize || le32(&cd[pos]) != kCentralHeaderSignature)
            return result;
        const unsigned char* h = &cd[pos];
        ZipEntryRecord entry;
        entry.versionMadeBy = le16(h + 4);
        entry.flags = le16(h + 8);
        entry.method = le16(h + 10);
        entry.dosTime = le16(h + 12);
        entry.dosDate = le16(h + 14);
        entry.crc = le32(h + 16);
        entry.compressedSize = le32(h + 20);
        entry.size = le32(h + 24);
        const std::size_t nameLen = le16(h + 28), extraLen = le16(h + 30), commentLen = le16(h + 32);
        entry.disk = le16(h + 34);
        entry.externalAttributes = le32(h + 38);
        std::uint64_t offset = le32(h + 42);
        if (cd.size() - pos - 46 < nameLen + extraLen + commentLen)
            return result;
        entry.name.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLen);
        // Keeps the bytes as recorded, also when a Unicode path replaces `name` below.
        entry.rawName = entry.name;
        entry.utf8 = entry.flags & 0x800;
        const unsigned char* extra = h + kCentralHeaderSize + nameLen;
        // Each extra field is an id and a length of two bytes each, then the data. A field that
        // runs past the end stops the walk but does not fail the entry.
        for (std::size_t e = 0; e + 4 <= extraLen;) {
            const std::uint16_t id = le16(extra + e), len = le16(extra + e + 2);
            if (e + 4 + len > extraLen)
                break;
            const unsigned char* field = extra + e + 4;
            if (id == kExtraZip64) {
                // The field holds only the values whose short form is all ones, in the fixed order
                // size, compressed size, offset, disk. If just size and offset are, size is at 0
                // and offset at 8, so the order of these checks matters. A value that the field is
                // too short for stays as it was.
                std::size_t f = 0;
                auto take = [&](std::uint64_t& value) {
                    if (f + 8 <= len) {
                        value = le64(field + f);
                        f += 8;
                    }
                };
                if (entry.size == 0xFFFFFFFF)
                    take(entry.size);
                if (entry.compressedSize == 0xFFFFFFFF)
                    take(entry.compressedSize);
                if (offset == 0xFFFFFFFF)
                    take(offset);
                if (entry.disk == 0xFFFF && f + 4 <= len)
                    entry.disk = le32(field + f);
            } else if (id == kExtraTimestamp && len >= 5 && (field[0] & 1)) {
                // The cast to a signed type keeps times before 1970 negative.
                entry.unixMtime = std::int32_t(le32(field + 1));
            } else if (id == kExtraUnicodePath && len >= 5 && field[0] == 1) {
                // Info-ZIP's Unicode path, valid while it matches the name it stands for.
                if (le32(field + 1) == std::uint32_t(crc32(0, h + kCentralHeaderSize, unsigned(nameLen)))) {
                    entry.name.assign(reinterpret_cast<const char*>(field + 5), len - 5);
                    entry.utf8 = true;
                }
            }
            e += 4 + len;
        }
        if (spanned) {
            // Checked before fileStart() is asked for the disk; an entry on a disk beyond the
            // files at hand means that a volume is absent.
            if (entry.disk >= source.fileCount())
                return result.error = ZipParseError::MissingVolume, result;
            entry.localHeader = source.fileStart(entry.disk) + offset;
        } else {
            entry.localHeader = offset + std::uint64_t(shift);
        }
        if (entry.localHeader >= total)
            return result;
        directory.entries.push_back(std::move(entry));
        pos += 46 + nameLen + extraLen + commentLen;
    }
    result.directory = std::move(directory);
    return result;
}

// A zip stored inside a file of another format can leave an end record near its end, so finding
// one does not show that the whole file is a zip; the beginning tells more.
bool beginsAsAnotherFormat(const VolumeSource& source) {
    unsigned char head[512] = {};
    const long long got = source.read(0, head, sizeof head);
    // Also covers the -1 of a failed read.
    if (got < 8)
        return false;
    const auto starts = [&](std::string_view magic, std::size_t at = 0) {
        return std::size_t(got) >= at + magic.size() &&
               std::memcmp(head + at, magic.data(), magic.size()) == 0;
    };
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero byte inside a signature, which a plain C string would end at.
    // The literal split before 7zXZ stops the 7 from being read as part of the hex escape.
    static constexpr std::string_view magics[] = {"\x1f\x8b"sv,
                                                  "\x1f\x9d"sv,
                                                  "BZh"sv,
                                                  "\xfd"
                                                  "7zXZ\0"sv,
                                                  "\x28\xb5\x2f\xfd"sv,
                                                  "\x04\x22\x4d\x18"sv,
                                                  "LZIP"sv,
                                                  "7z\xbc\xaf\x27\x1c"sv,
                                                  "Rar!\x1a\x07"sv,
                                                  "MSCF"sv,
                                                  "xar!"sv,
                                                  "070701"sv,
                                                  "070702"sv,
                                                  "070707"sv};
    for (const auto magic : magics)
        if (starts(magic))
            return true;
    if (starts("ustar", 257) || starts("-lh", 2) || starts("-lz", 2))
        return true;
    // An ISO 9660 image has its identifier one byte into sector 16: 16 * 2048 + 1 = 32769.
    char volume[5];
    return source.read(32769, volume, sizeof volume) == 5 && std::memcmp(volume, "CD001", 5) == 0;
}

std::optional<std::uint64_t> zipDataOffset(const VolumeSource& source, const ZipEntryRecord& entry) {
    unsigned char header[kLocalHeaderSize];
    if (!readExact(source, entry.localHeader, header, sizeof header) || le32(header) != kLocalHeaderSignature)
        return std::nullopt;
    // The lengths come from the local header, because its extra field may differ from the central
    // one. A header at 240 with a name of 5 and an extra field of 28 bytes puts the data at 240 +
    // 30 + 5 + 28 = 303.
    const std::uint64_t start = entry.localHeader + kLocalHeaderSize + le16(header + 26) + le16(header + 28);
    // Compared by subtraction, since start + compressedSize could overflow with a huge recorded
    // size.
    if (start > source.size() || source.size() - start < entry.compressedSize)
        return std::nullopt;
    return start;
}

} // namespace qnla
