#pragma once

#include "archive/read/ZipDirectory.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qnla {

/// What the headers of a RAR 5 archive say of its files: the checksum of each file's data by
/// its raw name (from the header of its last part), and how many files there are.
struct Rar5Files {
    std::map<std::string, std::uint32_t> checksums;
    std::size_t count = 0;
};

enum class Rar5Walk { Read, Damaged, MissingVolume, Unknown };

/// Walks the headers of a RAR 5 archive (all its volumes, one after another in `source`),
/// checking each one's CRC. Damaged when a header is corrupt or the data ends inside the
/// archive; MissingVolume when the last volume says that another follows; Unknown when it is not a RAR 5
/// archive whose headers can be read without a password.
Rar5Walk walkRar5(const VolumeSource& source, Rar5Files& files);

} // namespace qnla
