#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace worker {

/// One entry of 7zz's technical listing (`7zz l -slt`).
struct SevenZipItem {
    std::string path;
    bool directory = false;
    bool symlink = false;
    bool encrypted = false;
    std::uint64_t size = 0;
    std::optional<mode_t> mode;
    std::optional<timespec> mtime;
    std::optional<std::uint32_t> crc;
};

/// Reads the entries of 7zz's technical listing; `ok` is false when the listing has no entry part.
std::vector<SevenZipItem> parseSevenZipListing(const std::string& text, bool& ok);

} // namespace worker
