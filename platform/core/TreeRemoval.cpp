/*
 * Deletes a file, a link or a whole folder without following links on the way down. The public
 * functions look at the entry first: anything but a folder is unlinked, while a folder is opened,
 * emptied by the recursive emptyFolder() and then removed itself. removeBelow() first walks to the
 * parent folder one descriptor at a time and leaves the last step to removeTreeAt().
 */
#include "platform/core/TreeRemoval.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::TreeRemoval {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Empties the folder open as `fd` (which this takes over) entry by entry, relative to the folder's
// descriptor, so that a link swapped in for a subfolder meanwhile is never entered.
bool emptyFolder(int fd) {
    // Once this succeeds the stream owns the descriptor and closes it on return; when it fails the
    // descriptor is still ours to close.
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
    if (!dir) {
        close(fd);
        return false;
    }
    // The names are collected before anything is removed, because POSIX leaves open what readdir()
    // reports about entries that change during the reading.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    bool ok = true;
    for (const std::string& name : names) {
        if (unlinkat(dirfd(dir.get()), name.c_str(), 0) == 0 || errno == ENOENT)
            continue;
        // Unlinking a folder gives EISDIR on Linux and EPERM under POSIX. EPERM can also mean a
        // file that may not be removed; O_DIRECTORY then makes the open below fail, and that
        // counts as a failure.
        if (errno != EISDIR && errno != EPERM) {
            ok = false;
            continue;
        }
        const int child =
            openat(dirfd(dir.get()), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) {
            ok = false;
            continue;
        }
        if (!emptyFolder(child) || unlinkat(dirfd(dir.get()), name.c_str(), AT_REMOVEDIR) != 0)
            ok = false;
    }
    return ok;
}

struct FdCloser {
    int fd = -1;
    ~FdCloser() {
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

bool removeTreeAt(int folderFd, const QString& name) {
    const QByteArray native = QFile::encodeName(name);
    // The name must be a single step, or the calls below would leave the given folder.
    if (native.isEmpty() || native.contains('/') || native == "." || native == "..")
        return false;
    struct stat info {};
    if (fstatat(folderFd, native.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return unlinkat(folderFd, native.constData(), 0) == 0 || errno == ENOENT;
    const int fd = openat(folderFd, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool emptied = emptyFolder(fd);
    return emptied && (unlinkat(folderFd, native.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT);
}

bool removeBelow(const QString& folder, const QString& relativePath) {
    QStringList steps = relativePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    steps.removeAll(QStringLiteral("."));
    if (steps.isEmpty() || steps.contains(QStringLiteral("..")))
        return false;
    FdCloser current{
        open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (current.fd < 0)
        return false;
    // Opens every step but the last: for a/b/c it enters a, then b, and c is left for removal.
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        const int next = openat(current.fd, QFile::encodeName(steps.at(i)).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // A missing step means that nothing can lie below it, which counts as removed; a link or a
        // file in its place is a failure.
        if (next < 0)
            return errno == ENOENT;
        close(current.fd);
        current.fd = next;
    }
    return removeTreeAt(current.fd, steps.constLast());
}

bool removeTree(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (lstat(native.constData(), &info) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return unlink(native.constData()) == 0 || errno == ENOENT;
    const int fd = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool emptied = emptyFolder(fd);
    return emptied && (rmdir(native.constData()) == 0 || errno == ENOENT);
}

} // namespace platform::TreeRemoval
