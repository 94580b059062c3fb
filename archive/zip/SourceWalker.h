#pragma once

// Turns the paths a user chose into the ordered list of entries of a zip archive: each
// folder before what it holds, names relative to the chosen item's parent, symbolic links
// as links. Leaves out the job's own output should it lie among the sources.

#include "archive/zip/VolumeWriter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qnla::zip {

enum class SourceKind { file, directory, symlink };

struct SourceEntry {
    /// The name in the archive; a folder's ends with '/'.
    std::string name;
    /// Where the file is read from.
    std::string path;
    SourceKind kind = SourceKind::file;
    mode_t mode = 0;
    /// Bytes of content: the file's size, or the length of a link's target.
    std::uint64_t size = 0;
    std::int64_t mtime = 0;
    std::int64_t atime = 0;
    std::string linkTarget;
};

struct WalkResult {
    std::vector<SourceEntry> entries;
    /// Set when a source could not be read, or when stopped.
    std::optional<std::string> error;
    bool stopped = false;
};

/// Lists the entries of the given sources. `stopped` is asked between entries.
WalkResult walkSources(const std::vector<std::string>& sources, const OutputNames& output,
                       const std::function<bool()>& stopped);

} // namespace qnla::zip
