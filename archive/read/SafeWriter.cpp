/*
 * Creates files, folders and links below one root descriptor, and removes whole trees. Paths are
 * walked one component at a time: openDirectory turns a key such as "a/b" into a cached
 * descriptor, and the entry itself is then made relative to it. The mutex guards the descriptor
 * cache and the two records of folders, while file data is written outside it. Folders stay at
 * mode 0700 during the work, so finishDirectories has to run after the last entry to give them
 * their modes and times. The removal functions are independent of the class and call each other
 * recursively.
 */
#include "archive/read/SafeWriter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace qnla {

namespace {
// Directory descriptors kept open for reuse; beyond this many they are opened per use.
constexpr std::size_t maxCachedDirs = 2048;

// A slash would let one component walk through several folders, where O_NOFOLLOW guards only the
// last. A zero byte would cut the name short in c_str(), so the key and the name on disk would
// differ.
bool validName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool validPath(const EntryPath& path) {
    // Callers use path.back() and path.size() - 1, which need at least one component.
    if (path.empty())
        return false;
    for (const auto& part : path)
        if (!validName(part))
            return false;
    return true;
}
} // namespace

std::string joinPath(const EntryPath& path) {
    return joinPath(path, path.size());
}

// `count` must not exceed path.size(). For a/b/c a count of 2 gives "a/b", and 0 gives "", the key
// openDirectory takes for the root.
std::string joinPath(const EntryPath& path, std::size_t count) {
    std::string key;
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            key.push_back('/');
        key += path[i];
    }
    return key;
}

mode_t currentUmask() {
    // Read once, on the first call, and kept for the life of the process. The umask() call can
    // report the mask only by setting it, which would affect files other threads create meanwhile.
    // The value is octal text, and 022 stands in when it cannot be read.
    static const mode_t mask = [] {
        mode_t value = 022;
        if (FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            while (std::fgets(line, sizeof line, status)) {
                unsigned parsed = 0;
                if (std::sscanf(line, "Umask: %o", &parsed) == 1) {
                    value = mode_t(parsed);
                    break;
                }
            }
            std::fclose(status);
        }
        return value;
    }();
    return mask;
}

SafeWriter::SafeWriter(int root)
    : m_root(root) {}

SafeWriter::~SafeWriter() = default;

// Works from the root down by recursion: "a/b" first needs "a", which needs "", the root itself.
// The descriptor returned is borrowed and may be closed by a later call that evicts it, so a
// caller who needs it across such a call must duplicate it.
int SafeWriter::openDirectory(const std::string& key, bool create) {
    // Caller holds m_mutex.
    if (key.empty())
        return m_root;
    if (auto found = m_dirs.find(key); found != m_dirs.end())
        return found->second.get();
    const auto slash = key.rfind('/');
    const std::string parentKey = slash == std::string::npos ? std::string() : key.substr(0, slash);
    const std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    const int parent = openDirectory(parentKey, create);
    if (parent < 0)
        return -1;
    // The name is a single component, so O_NOFOLLOW covers the whole step: a link put there by an
    // earlier entry makes the open fail instead of leading elsewhere.
    int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
        // EEXIST means someone else made the name in between; the second open then decides whether
        // it is a real directory.
        if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST)
            return -1;
        m_created.insert(key);
        fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return -1;
    // Evicts before inserting, so the descriptor about to be returned cannot be the one closed.
    // The parent may go, as it is no longer needed here.
    if (m_dirs.size() >= maxCachedDirs) {
        // Keep the newest ones; the evicted descriptors are closed.
        m_dirs.erase(m_dirs.begin());
    }
    m_dirs.emplace(key, UniqueFd(fd));
    return fd;
}

int SafeWriter::parentOf(const EntryPath& path, bool create) {
    return openDirectory(joinPath(path, path.size() - 1), create);
}

UniqueFd SafeWriter::createFile(const EntryPath& path) {
    if (!validPath(path)) {
        errno = EINVAL;
        return UniqueFd();
    }
    int parent;
    UniqueFd parentCopy;
    {
        // The lock covers only the look-up and the copy, so several threads can create and write
        // files at once.
        std::lock_guard lock(m_mutex);
        parent = parentOf(path, true);
        if (parent < 0)
            return UniqueFd();
        // A private copy, so that eviction from the cache cannot close it under us.
        parentCopy.reset(::fcntl(parent, F_DUPFD_CLOEXEC, 0));
    }
    if (!parentCopy.valid())
        return UniqueFd();
    const char* name = path.back().c_str();
    // O_EXCL refuses any existing name, a link included, so an old file is never opened and
    // overwritten in place. The file stays private at 0600 until finishFile sets its mode.
    int fd = ::openat(parentCopy.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        // A later entry of the same name wins, as when the archive was made; a directory
        // of that name is never removed for it.
        if (::unlinkat(parentCopy.get(), name, 0) == 0)
            fd = ::openat(parentCopy.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    return UniqueFd(fd);
}

bool SafeWriter::finishFile(UniqueFd fd, mode_t mode, std::optional<timespec> mtime) {
    bool ok = ::fchmod(fd.get(), mode & 0777) == 0;
    // Set after the data, since each write would move the time again. A failure here does not
    // count against the result.
    if (mtime) {
        const timespec times[2] = {{0, UTIME_OMIT}, *mtime};
        ::futimens(fd.get(), times);
    }
    // release() gives up ownership first, so the descriptor is not closed a second time by
    // UniqueFd.
    if (::close(fd.release()) != 0)
        ok = false;
    return ok;
}

bool SafeWriter::makeDirectory(const EntryPath& path, std::optional<mode_t> mode,
                               std::optional<timespec> mtime) {
    if (!validPath(path))
        return false;
    std::lock_guard lock(m_mutex);
    if (openDirectory(joinPath(path), true) < 0)
        return false;
    // Only recorded here, because entries made inside the folder later would change its time
    // again. A repeated entry overrides just the values it brings.
    auto& attributes = m_dirAttributes[joinPath(path)];
    if (mode)
        attributes.mode = mode;
    if (mtime)
        attributes.mtime = mtime;
    return true;
}

bool SafeWriter::makeSymlink(const EntryPath& path, const std::string& target,
                             std::optional<timespec> mtime) {
    // The target text is stored as given, even when it is absolute or points upwards;
    // openDirectory does not walk through links, so later entries cannot use it as a path.
    if (!validPath(path) || target.empty() || target.find('\0') != std::string::npos)
        return false;
    std::lock_guard lock(m_mutex);
    const int parent = parentOf(path, true);
    if (parent < 0)
        return false;
    const char* name = path.back().c_str();
    if (::symlinkat(target.c_str(), parent, name) != 0) {
        // unlinkat without AT_REMOVEDIR fails on a directory, so an existing folder is kept and
        // the call returns false.
        if (errno != EEXIST || ::unlinkat(parent, name, 0) != 0 ||
            ::symlinkat(target.c_str(), parent, name) != 0)
            return false;
    }
    if (mtime) {
        const timespec times[2] = {{0, UTIME_OMIT}, *mtime};
        ::utimensat(parent, name, times, AT_SYMLINK_NOFOLLOW);
    }
    return true;
}

bool SafeWriter::makeHardlink(const EntryPath& path, const EntryPath& target) {
    if (!validPath(path) || !validPath(target))
        return false;
    std::lock_guard lock(m_mutex);
    // Nothing is created for the target: a link to an entry that has not been written yet fails.
    const int targetParent = parentOf(target, false);
    if (targetParent < 0)
        return false;
    struct stat info;
    if (::fstatat(targetParent, target.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(info.st_mode))
        return false;
    // Keep the target's descriptor valid while the link's parent is opened.
    UniqueFd targetCopy(::fcntl(targetParent, F_DUPFD_CLOEXEC, 0));
    const int parent = parentOf(path, true);
    if (parent < 0 || !targetCopy.valid())
        return false;
    const char* name = path.back().c_str();
    // With flags 0 a symbolic link as target is linked itself, not the file it points to.
    if (::linkat(targetCopy.get(), target.back().c_str(), parent, name, 0) != 0) {
        if (errno != EEXIST || ::unlinkat(parent, name, 0) != 0 ||
            ::linkat(targetCopy.get(), target.back().c_str(), parent, name, 0) != 0)
            return false;
    }
    return true;
}

void SafeWriter::removeEntry(const EntryPath& path) {
    if (!validPath(path))
        return;
    std::lock_guard lock(m_mutex);
    const int parent = parentOf(path, false);
    if (parent >= 0)
        ::unlinkat(parent, path.back().c_str(), 0);
}

bool SafeWriter::finishDirectories() {
    std::lock_guard lock(m_mutex);
    bool ok = true;
    // With a mask of 022 this is 0755.
    const mode_t defaultMode = 0777 & ~currentUmask();
    // Reverse order visits children before their parents.
    for (auto it = m_dirAttributes.rbegin(); it != m_dirAttributes.rend(); ++it) {
        // The descriptor may have been evicted since, so it is looked up again. One folder that
        // fails does not stop the others.
        const int fd = openDirectory(it->first, false);
        if (fd < 0) {
            ok = false;
            continue;
        }
        // The owner keeps the right to enter and change the folder, so that it can be cleaned up.
        const mode_t mode = (it->second.mode.value_or(defaultMode) & 0777) | 0700;
        if (::fchmod(fd, mode) != 0)
            ok = false;
        if (it->second.mtime) {
            const timespec times[2] = {{0, UTIME_OMIT}, *it->second.mtime};
            ::futimens(fd, times);
        }
    }
    // Directories made only as parents get the default mode.
    for (const auto& key : m_created) {
        if (m_dirAttributes.count(key))
            continue;
        if (const int fd = openDirectory(key, false); fd >= 0)
            ::fchmod(fd, defaultMode | 0700);
    }
    m_dirs.clear();
    return ok;
}

bool removeContents(int dir) {
    // Opening "." gives the listing its own read position and leaves the caller's descriptor open,
    // as closedir closes the one handed to fdopendir.
    UniqueFd copy(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!copy.valid())
        return false;
    ::fchmod(copy.get(), 0700);
    DIR* stream = ::fdopendir(copy.release());
    if (!stream)
        return false;
    bool ok = true;
    // Names are collected before anything is deleted, because changing a folder while readdir runs
    // leaves it open which entries are returned.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(stream)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    for (const auto& name : names)
        ok = removeTree(::dirfd(stream), name.c_str()) && ok;
    ::closedir(stream);
    return ok;
}

// For top/x/y with 1000 files in y, the loop goes down to y, the threads empty it, and the final
// removeContents takes y and x. A folder with several entries is shared out at once.
bool removeContentsQuickly(int dir) {
    // Descend while a folder holds a single folder, so that the work can be shared out.
    UniqueFd current(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<UniqueFd> chain;
    std::vector<std::string> names;
    for (;;) {
        if (!current.valid())
            return false;
        ::fchmod(current.get(), 0700);
        names.clear();
        UniqueFd listing(::openat(current.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        DIR* stream = listing.valid() ? ::fdopendir(listing.release()) : nullptr;
        if (!stream)
            return false;
        bool onlyDir = false;
        while (dirent* entry = ::readdir(stream)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            names.emplace_back(entry->d_name);
            // Holds the type of the last entry read, so it counts only when there is exactly one.
            // A file system that reports no type ends the descent early, and removeTree still does
            // the work.
            onlyDir = entry->d_type == DT_DIR;
        }
        ::closedir(stream);
        if (names.size() != 1 || !onlyDir)
            break;
        UniqueFd next(
            ::openat(current.get(), names.front().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        chain.push_back(std::move(current));
        current = std::move(next);
    }
    std::atomic<std::size_t> index{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        // The atomic increment gives each name to exactly one thread.
        for (std::size_t i = index++; i < names.size(); i = index++)
            if (!removeTree(current.get(), names[i].c_str()))
                ok = false;
    };
    std::vector<std::thread> others;
    // As many threads as the extraction writes with, so that a stopped job is gone as quickly.
    const std::size_t threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // Starts at 1 because the calling thread works too: three names on eight cores start two more
    // threads, and an empty folder starts none.
    for (std::size_t t = 1; t < std::min(threads, names.size()); ++t)
        others.emplace_back(work);
    work();
    for (auto& other : others)
        other.join();
    // Then the single folders on the way down, innermost first.
    current.reset();
    // Runs even when a thread failed, so as much as possible goes.
    return removeContents(dir) && ok;
}

bool removeTree(int parent, const char* name) {
    // Trying unlink first needs no stat and removes a link itself. A name that is already gone
    // counts as removed.
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT)
        return true;
    // Linux reports EISDIR for a directory, POSIX names EPERM. EPERM can also mean a protected
    // file, which the O_DIRECTORY open below then refuses.
    if (errno != EISDIR && errno != EPERM)
        return false;
    UniqueFd dir(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid())
        return false;
    // The result is not needed: removing the folder fails if anything is left in it.
    removeContents(dir.get());
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

} // namespace qnla
