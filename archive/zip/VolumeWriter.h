#pragma once

// The output of one zip job: a single file, or a split set of volumes of at most a given
// size. Everything is written under temporary names beside the destination and only put
// in place by publish(); a writer that is destroyed unpublished deletes what it wrote.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qnla::zip {

/// Where a zip job writes and what it must therefore leave out of its own sources.
struct OutputNames {
    std::string folder;     // the destination folder
    std::string finalName;  // the archive's file name, the last volume of a set
    std::string volumeStem; // the name that ".z01", ".z02"… follow
};

/// Names of temporary files that zip jobs write, in any folder: the prefix, a token of 16
/// hexadecimal digits, "-" and the volume's number from 0.
inline constexpr std::string_view kTemporaryPrefix = ".braxen-part-";

/// The name of the volume with the given 0-based disk number, counting from ".z01";
/// the last volume takes the archive's own name instead.
std::string volumeFileName(std::string_view stem, std::uint32_t disk);

/// Removes the temporary files in `folder` that a killed job left behind: our names only, owned
/// by this user, of sets none of whose files a running job holds; never follows a link.
void removeStaleTemporaries(const std::string& folder);

/// Whether a file name is one a job writing to these names creates: the archive, a
/// volume of its set, or a temporary file of any job.
bool isOwnOutputName(const OutputNames& names, std::string_view fileName);

class VolumeWriter {
public:
    /// volumeSize 0 writes one file; otherwise volumes of at most volumeSize bytes.
    VolumeWriter(OutputNames names, std::uint64_t volumeSize);
    ~VolumeWriter();
    VolumeWriter(const VolumeWriter&) = delete;
    VolumeWriter& operator=(const VolumeWriter&) = delete;

    /// Creates the first volume. False with error() set when it cannot.
    bool open();

    bool write(const void* data, std::size_t size);
    /// Makes sure the next size bytes land in one volume, starting a new one if the
    /// current one lacks the room. Records that readers expect whole call this first.
    bool keepTogether(std::size_t size);

    /// Overwrites bytes already written, on any volume of the set: a header's sizes and
    /// checksum once its entry's content is known.
    bool patch(std::uint32_t disk, std::uint64_t offset, const void* data, std::size_t size);

    /// The 0-based number of the volume being written and the offset in it.
    std::uint32_t disk() const { return static_cast<std::uint32_t>(m_temporaries.size() - 1); }
    std::uint64_t offset() const { return m_diskBytes; }
    bool splits() const { return m_volumeSize > 0; }
    std::size_t volumeCount() const { return m_temporaries.size(); }

    /// Writes out what is buffered and moves every volume to its final name without
    /// replacing any file; on failure nothing of this job is left. Returns the archive's
    /// path.
    bool publish(std::string& path);
    /// Deletes everything written so far.
    void discard();

    const std::string& error() const { return m_error; }

private:
    bool flush();
    /// A fresh random token for this job's temporary names.
    bool newToken();
    bool startVolume();
    /// Locks the job's first volume for as long as the job runs; false when the file has gone.
    bool lockFirstVolume(int fd);
    bool closeVolume();
    bool writeAll(const std::uint8_t* data, std::size_t size);
    bool fail(std::string message, int error);

    OutputNames m_names;
    std::uint64_t m_volumeSize;
    std::string m_token;
    std::vector<std::string> m_temporaries;
    int m_fd = -1;
    // The first temporary, held locked for the job's life: a set that nobody holds was left by a
    // job that was killed.
    int m_lockFd = -1;
    std::uint64_t m_diskBytes = 0;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_buffered = 0;
    bool m_published = false;
    std::string m_error;
};

} // namespace qnla::zip
