/*
 * Walks each source depth first and gathers what it meets in the one WalkResult a Walker holds.
 * walkSources first resolves the output folder to a device and inode, then passes each source to
 * add, which records files and links itself and sends folders to addChildren, which calls add
 * again for each child. A false return means the walk is over, with result.stopped or result.error
 * set, and it is passed straight up. A stop finally gets an error text too, so callers must test
 * stopped before error.
 */
#include "archive/zip/SourceWalker.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qnla::zip {
namespace {

struct Walker {
    const std::function<bool()>& stopped;
    const OutputNames& output;
    dev_t outputDev = 0;
    ino_t outputIno = 0;
    // False when the output folder could not be examined; outputDev and outputIno are then mere
    // zeros that must not be compared.
    bool haveOutputFolder = false;
    WalkResult result;

    bool failWith(const std::string& path, int error) {
        result.error = "Cannot read " + path + ": " + std::strerror(error);
        return false;
    }

    // Compares the folder by device and inode, so the output is recognised even when a source
    // reaches its folder by another path. A file of the same name in another folder is kept.
    bool isOutput(const struct stat& folder, const std::string& name) const {
        return haveOutputFolder && folder.st_dev == outputDev && folder.st_ino == outputIno &&
               isOwnOutputName(output, name);
    }

    // Adds one item that lstat described; recurses into folders.
    bool add(const std::string& path, const std::string& name, const struct stat& st) {
        if (stopped()) {
            result.stopped = true;
            return false;
        }
        SourceEntry entry;
        entry.path = path;
        entry.mode = st.st_mode;
        entry.mtime = st.st_mtim.tv_sec;
        entry.atime = st.st_atim.tv_sec;
        if (S_ISREG(st.st_mode)) {
            entry.name = name;
            entry.kind = SourceKind::file;
            entry.size = static_cast<std::uint64_t>(st.st_size);
            result.entries.push_back(std::move(entry));
            return true;
        }
        if (S_ISLNK(st.st_mode)) {
            // The size from lstat is only a hint, as some file systems report 0 for links.
            // readlink cuts a long target without an error, so a completely filled buffer counts
            // as possibly cut: 256 bytes returned into 256 leads to another try with 512.
            std::string target(static_cast<std::size_t>(std::max<off_t>(st.st_size, 255)) + 1, '\0');
            for (;;) {
                const ssize_t n = readlink(path.c_str(), target.data(), target.size());
                if (n < 0)
                    return failWith(path, errno);
                if (static_cast<std::size_t>(n) < target.size()) {
                    target.resize(static_cast<std::size_t>(n));
                    break;
                }
                target.resize(target.size() * 2);
            }
            entry.name = name;
            entry.kind = SourceKind::symlink;
            entry.size = target.size();
            entry.linkTarget = std::move(target);
            result.entries.push_back(std::move(entry));
            return true;
        }
        if (!S_ISDIR(st.st_mode))
            return true; // sockets, pipes and devices have no content to store
        entry.name = name + "/";
        entry.kind = SourceKind::directory;
        result.entries.push_back(std::move(entry));
        return addChildren(path, name, st);
    }

    bool addChildren(const std::string& path, const std::string& name, const struct stat& folderStat) {
        // The flags make this fail if the folder was replaced by a link or a file since lstat saw
        // it.
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return failWith(path, errno);
        DIR* dir = fdopendir(fd);
        if (!dir) {
            // close may change errno, so the cause is saved first.
            const int error = errno;
            ::close(fd);
            return failWith(path, error);
        }
        // Read the names first and close the folder, so deep trees hold no descriptors.
        std::vector<std::pair<std::string, struct stat>> children;
        int error = 0;
        for (;;) {
            // readdir returns null both at the end and on failure; clearing errno before each call
            // is what tells the two apart.
            errno = 0;
            const dirent* d = readdir(dir);
            if (!d) {
                error = errno;
                break;
            }
            const std::string child = d->d_name;
            if (child == "." || child == ".." || isOutput(folderStat, child))
                continue;
            struct stat st {};
            if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                error = errno;
                break;
            }
            children.emplace_back(child, st);
        }
        closedir(dir);
        if (error != 0)
            return failWith(path, error);
        // readdir promises no order; sorting by bytes gives the same tree the same entry order
        // each time.
        std::sort(children.begin(), children.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [child, st] : children) {
            if (!add(path + "/" + child, name + "/" + child, st))
                return false;
        }
        return true;
    }
};

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

WalkResult walkSources(const std::vector<std::string>& sources, const OutputNames& output,
                       const std::function<bool()>& stopped) {
    Walker walker{stopped, output};
    struct stat folder {};
    if (stat(output.folder.c_str(), &folder) == 0) {
        walker.haveOutputFolder = true;
        walker.outputDev = folder.st_dev;
        walker.outputIno = folder.st_ino;
    }
    for (std::string path : sources) {
        // "photos/" becomes "photos", which leaves a name after the last slash. "/" keeps its
        // slash, gives an empty name and is refused with EINVAL.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        const auto slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        struct stat st {};
        if (name.empty() || lstat(path.c_str(), &st) != 0) {
            walker.failWith(path, name.empty() ? EINVAL : errno);
            break;
        }
        struct stat parent {};
        // A source may be the output itself, and addChildren filters only children, so the test is
        // made here against its parent.
        if (stat(parentOf(path).c_str(), &parent) == 0 && walker.isOutput(parent, name))
            continue;
        if (!walker.add(path, name, st))
            break;
    }
    if (walker.result.stopped)
        walker.result.error = "Stopped";
    // A member is not moved implicitly on return; without std::move the whole entry list would be
    // copied.
    return std::move(walker.result);
}

} // namespace qnla::zip
