#include "platform/core/TreeRemoval.h"

#include <QFile>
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
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
    if (!dir) {
        close(fd);
        return false;
    }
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

} // namespace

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
