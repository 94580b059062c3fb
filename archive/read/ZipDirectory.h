#pragma once

#include "archive/read/Fd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qnla {

/// The bytes of an archive that may lie in several files. `disks` holds the byte offset at
/// which each disk starts in the concatenation of all files.
class VolumeSource {
public:
    /// Opens the files in order; false when one cannot be opened.
    bool open(const std::vector<std::string>& files);
    /// Reads up to `size` bytes at `offset` of the concatenation; short only at its end.
    /// Returns -1 on an error.
    long long read(std::uint64_t offset, void* buffer, std::size_t size) const;
    std::uint64_t size() const { return m_total; }
    std::uint64_t fileStart(std::size_t index) const { return m_starts.at(index); }
    std::size_t fileCount() const { return m_fds.size(); }

private:
    std::vector<UniqueFd> m_fds;
    std::vector<std::uint64_t> m_starts;
    std::vector<std::uint64_t> m_sizes;
    std::uint64_t m_total = 0;
};

struct ZipEntryRecord {
    std::string name;
    /// The name as the central directory stores it, before any Unicode path replaced it.
    std::string rawName;
    bool utf8 = false;
    std::uint16_t versionMadeBy = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint32_t disk = 0;
    std::uint32_t externalAttributes = 0;
    /// Where the local header starts in the concatenation of all files.
    std::uint64_t localHeader = 0;
    std::optional<std::int64_t> unixMtime;

    bool encrypted() const { return flags & 1u; } // bit 0 of the general-purpose flags
    bool isDirectory() const;
    bool isSymlink() const;
    /// Permission bits when the maker recorded them.
    std::optional<std::uint32_t> unixMode() const;
};

struct ZipDirectory {
    std::vector<ZipEntryRecord> entries;
    /// Disks the archive says it spans.
    std::uint32_t diskCount = 1;
};

enum class ZipParseError { NotZip, Damaged, MissingVolume };

struct ZipParseResult {
    std::optional<ZipDirectory> directory;
    ZipParseError error = ZipParseError::NotZip;
};

/// Reads the central directory. `spanned`: each file is one disk (.z01 … .zip), so offsets
/// count from the start of their disk; otherwise the files are one stream, which may start
/// with other data (a self-extractor's program).
ZipParseResult parseZipDirectory(const VolumeSource& source, bool spanned);

/// Whether the archive begins as an archive or compressed stream of another kind, so that a zip
/// near its end is one of its members, not the archive itself.
bool beginsAsAnotherFormat(const VolumeSource& source);

/// Where the data of an entry starts, from its local header; none when that is damaged.
std::optional<std::uint64_t> zipDataOffset(const VolumeSource& source, const ZipEntryRecord& entry);

} // namespace qnla
