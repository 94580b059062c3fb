#pragma once

#include <string>
#include <vector>

namespace qnla {

/// The files that make up one archive, in reading order, found from any one of them by name.
struct VolumeSet {
    enum class Layout {
        Single,       ///< one file
        Concatenated, ///< the parts are one byte stream cut in pieces (.001, .002, …)
        SpannedZip,   ///< .z01, .z02, …, .zip: each part is one disk of the zip
        Rar,          ///< .part1.rar, .part2.rar, … or .rar, .r00, .r01, …
    };
    Layout layout = Layout::Single;
    std::vector<std::string> files;
    /// A part before the last one found is missing, or the first part is.
    bool missing = false;

    bool isVolumes() const { return layout != Layout::Single; }
    /// The file whose name the result is named after.
    const std::string& first() const { return files.front(); }
};

VolumeSet findVolumes(const std::string& path);

} // namespace qnla
