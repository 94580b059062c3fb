#include "archive/zip/VolumeWriter.h"

#include "archive/read/Fd.h"
#include "archive/zip/ZipCrypto.h"
#include "archive/zip/ZipFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qnla::zip {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string joinPath(const std::string& folder, std::string_view name) {
    std::string out = folder;
    if (out.empty() || out.back() != '/')
        out.push_back('/');
    out.append(name);
    return out;
}

// Renames without ever replacing: a file that appeared at the final name meanwhile is
// someone else's.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the flag still refuse a link onto an existing name.
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    unlink(from.c_str());
    return 0;
}

// The token of one of our temporary names, empty for any other name.
std::string_view temporaryToken(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix))
        return {};
    const std::string_view rest = name.substr(kTemporaryPrefix.size());
    if (rest.size() < 18 || rest[16] != '-')
        return {};
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (i == 16 ? c != '-' : (i < 16 ? !hex : !(c >= '0' && c <= '9')))
            return {};
    }
    return rest.substr(0, 16);
}

} // namespace

void removeStaleTemporaries(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    const int listing = ::dup(dir);
    DIR* stream = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!stream) {
        if (listing >= 0)
            ::close(listing);
        ::close(dir);
        return;
    }
    std::vector<std::string> ours;
    while (dirent* entry = ::readdir(stream))
        if (!temporaryToken(entry->d_name).empty())
            ours.emplace_back(entry->d_name);
    ::closedir(stream);
    const uid_t me = ::geteuid();
    // Whether the file is a regular one of this user's that no open file holds a lock on.
    const auto unheld = [&](const std::string& name) {
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        struct stat info;
        const bool free = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == me &&
                          ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    };
    // A running job holds its first temporary while it writes, and its last one while it puts the
    // set in place; a set none of whose files is held belongs to a job that was killed.
    std::map<std::string_view, bool> setIsStale;
    for (const std::string& name : ours) {
        const auto set = setIsStale.try_emplace(temporaryToken(name), true).first;
        set->second = set->second && unheld(name);
    }
    for (const std::string& name : ours) {
        struct stat info;
        if (setIsStale.at(temporaryToken(name)) &&
            ::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == me)
            ::unlinkat(dir, name.c_str(), 0);
    }
    ::close(dir);
}

std::string volumeFileName(std::string_view stem, std::uint32_t disk) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".z%02u", disk + 1);
    return std::string(stem) + suffix;
}

bool isOwnOutputName(const OutputNames& names, std::string_view fileName) {
    if (fileName.starts_with(kTemporaryPrefix) || fileName == names.finalName)
        return true;
    const std::string prefix = names.volumeStem + ".z";
    if (!fileName.starts_with(prefix))
        return false;
    const std::string_view digits = fileName.substr(prefix.size());
    if (digits.size() < 2)
        return false;
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}

VolumeWriter::VolumeWriter(OutputNames names, std::uint64_t volumeSize)
    : m_names(std::move(names))
    , m_volumeSize(volumeSize)
    , m_buffer(kBufferSize) {}

VolumeWriter::~VolumeWriter() {
    if (!m_published)
        discard();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool VolumeWriter::fail(std::string message, int error) {
    if (m_error.empty())
        m_error = std::move(message) + ": " + std::strerror(error);
    return false;
}

bool VolumeWriter::newToken() {
    std::uint8_t random[8];
    if (!fillRandom(random, sizeof random))
        return fail("No random source", errno);
    static const char hex[] = "0123456789abcdef";
    m_token.clear();
    for (std::uint8_t b : random) {
        m_token.push_back(hex[b >> 4]);
        m_token.push_back(hex[b & 15]);
    }
    return true;
}

bool VolumeWriter::open() {
    if (!newToken())
        return false;
    // What a killed job left here is never anyone's archive.
    removeStaleTemporaries(m_names.folder);
    if (!startVolume())
        return false;
    if (splits()) {
        // A split set, even of one volume, opens with its signature.
        std::string signature;
        ByteWriter(signature).u32(kSplitSignature);
        return write(signature.data(), signature.size());
    }
    return true;
}

bool VolumeWriter::startVolume() {
    for (int attempt = 0;; ++attempt) {
        const std::string path = joinPath(m_names.folder, std::string(kTemporaryPrefix) + m_token + "-" +
                                                              std::to_string(m_temporaries.size()));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return fail("Cannot create " + path, errno);
        if (m_temporaries.empty() && !lockFirstVolume(fd)) {
            // Another job's clean-up took the new file for a stale one before it was locked:
            // start again under a new name.
            ::close(fd);
            if (attempt == 7 || !newToken())
                return fail("Cannot keep " + path, EAGAIN);
            continue;
        }
        m_temporaries.push_back(path);
        m_fd = fd;
        m_diskBytes = 0;
        return true;
    }
}

bool VolumeWriter::lockFirstVolume(int fd) {
    // The lock lives on the open file, so a duplicate keeps it once the volume is closed.
    m_lockFd = ::dup(fd);
    struct stat info;
    if (m_lockFd >= 0 && ::flock(m_lockFd, LOCK_EX) == 0 && ::fstat(m_lockFd, &info) == 0 &&
        info.st_nlink > 0)
        return true;
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
    return false;
}

bool VolumeWriter::closeVolume() {
    if (!flush())
        return false;
    if (m_fd >= 0 && ::close(m_fd) != 0) {
        m_fd = -1;
        return fail("Cannot write the archive", errno);
    }
    m_fd = -1;
    return true;
}

bool VolumeWriter::writeAll(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("Cannot write the archive", errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool VolumeWriter::flush() {
    if (m_buffered == 0)
        return true;
    const std::size_t n = m_buffered;
    m_buffered = 0;
    return writeAll(m_buffer.data(), n);
}

bool VolumeWriter::write(const void* data, std::size_t size) {
    auto bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        if (splits() && m_diskBytes == m_volumeSize) {
            if (!closeVolume() || !startVolume())
                return false;
        }
        std::size_t take = size;
        if (splits())
            take = static_cast<std::size_t>(std::min<std::uint64_t>(take, m_volumeSize - m_diskBytes));
        if (m_buffered + take <= m_buffer.size()) {
            std::memcpy(m_buffer.data() + m_buffered, bytes, take);
            m_buffered += take;
        } else {
            // Large pieces go straight to the file rather than through the buffer.
            if (!flush() || !writeAll(bytes, take))
                return false;
        }
        m_diskBytes += take;
        bytes += take;
        size -= take;
    }
    return true;
}

bool VolumeWriter::keepTogether(std::size_t size) {
    // On a fresh volume a new one would not help: a record larger than a volume spans.
    if (!splits() || m_diskBytes == 0 || m_diskBytes + size <= m_volumeSize)
        return true;
    return closeVolume() && startVolume();
}

bool VolumeWriter::patch(std::uint32_t disk, std::uint64_t offset, const void* data, std::size_t size) {
    auto bytes = static_cast<const std::uint8_t*>(data);
    if (disk > this->disk() || (disk == this->disk() && offset + size > m_diskBytes)) {
        errno = EINVAL;
        return fail("Cannot update the archive", errno);
    }
    if (disk == this->disk()) {
        // What is still buffered is changed in the buffer, the rest in the file.
        const std::uint64_t flushed = m_diskBytes - m_buffered;
        if (offset + size > flushed) {
            const std::uint64_t from = std::max(offset, flushed);
            const std::size_t skip = static_cast<std::size_t>(from - offset);
            std::memcpy(m_buffer.data() + (from - flushed), bytes + skip, size - skip);
            size = skip;
        }
        while (size > 0) {
            const ssize_t n = pwrite(m_fd, bytes, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return fail("Cannot update the archive", errno);
            bytes += n;
            offset += static_cast<std::uint64_t>(n);
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    const int fd = ::open(m_temporaries[disk].c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return fail("Cannot update the archive", errno);
    while (size > 0) {
        const ssize_t n = pwrite(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            return fail("Cannot update the archive", error);
        }
        bytes += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        return fail("Cannot update the archive", errno);
    return true;
}

bool VolumeWriter::publish(std::string& path) {
    if (!closeVolume())
        return false;
    const std::size_t count = m_temporaries.size();
    std::vector<std::string> finals;
    for (std::size_t i = 0; i < count; ++i) {
        finals.push_back(i + 1 == count
                             ? joinPath(m_names.folder, m_names.finalName)
                             : joinPath(m_names.folder,
                                        volumeFileName(m_names.volumeStem, static_cast<std::uint32_t>(i))));
    }
    // The last temporary keeps its name until the very end: held while the others are renamed
    // (the first one among them, which the job held so far), it marks the set as still in use.
    const UniqueFd lastHeld(count > 1 ? ::open(m_temporaries.back().c_str(), O_RDONLY | O_CLOEXEC) : -1);
    if (lastHeld.valid())
        ::flock(lastHeld.get(), LOCK_EX);
    // The archive's own name comes last, so the set is complete once it appears.
    for (std::size_t i = 0; i < count; ++i) {
        if (const int error = renameNoReplace(m_temporaries[i], finals[i]); error != 0) {
            fail("Cannot create " + finals[i], error);
            for (std::size_t k = 0; k < i; ++k)
                unlink(finals[k].c_str());
            for (std::size_t k = i; k < count; ++k)
                unlink(m_temporaries[k].c_str());
            m_temporaries.clear();
            m_published = true;
            return false;
        }
    }
    m_temporaries.clear();
    m_published = true;
    path = finals.back();
    return true;
}

void VolumeWriter::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_buffered = 0;
    for (const auto& temporary : m_temporaries)
        unlink(temporary.c_str());
    m_temporaries.clear();
}

} // namespace qnla::zip
