#pragma once

// Writes one zip archive of a user's files and folders: walks the sources, deflates their
// content on several threads and writes the entries in order, within a bounded amount of
// memory, into a single file or a split set of volumes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qnla::zip {

struct ZipJob {
    std::vector<std::string> sources;
    /// Path of the archive; the last volume of a split set.
    std::string desPath;
    /// The archive's name without extension, which the volumes ".z01"… follow.
    std::string desName;
    /// Empty for none; otherwise every entry with content is encrypted with it.
    std::string password;
    /// 0 stores, 1 to 9 deflate.
    int level = 5;
    /// Bytes per volume; 0 writes one file.
    std::uint64_t volumeSize = 0;
    /// Compression threads; 0 takes one for each of the machine's cores.
    unsigned threads = 0;
};

struct ZipOutcome {
    bool succeeded = false;
    bool cancelled = false;
    std::string path;
    std::size_t volumes = 0;
    std::string error;
};

/// The smallest volume: every header and the end records must fit in one.
inline constexpr std::uint64_t kMinimumVolumeSize = 64 * 1024;

class ZipArchiver {
public:
    /// `stopped` is polled often enough that a stop ends the job within a fraction of a
    /// second; `progress` gets -1 while the size of the work is unknown, then fractions
    /// from 0 to 1 by bytes.
    ZipArchiver(ZipJob job, std::function<bool()> stopped, std::function<void(double)> progress);

    /// Runs the job on the calling thread. On failure or stop nothing written is left.
    ZipOutcome run();

private:
    ZipJob m_job;
    std::function<bool()> m_stopped;
    std::function<void(double)> m_progress;
};

} // namespace qnla::zip
