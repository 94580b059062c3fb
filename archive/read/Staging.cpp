/*
 * Keeps a job's output in a hidden, locked folder beside its destination until it is moved into
 * place by renames. Staging::create makes and locks the folder; publish gives the result a free
 * name, while replaceInto moves it over existing entries. What is still in the folder when the
 * Staging is destroyed gets deleted. The lock is what tells a live folder from an abandoned one,
 * so removeStaleStaging and create both depend on it. The parent descriptor is borrowed and must
 * stay open as long as the Staging.
 */
#include "archive/read/Staging.h"

#include "archive/read/EntryNames.h"
#include "archive/read/SafeWriter.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qnla {

namespace {

// Returns a snapshot, so callers may rename or delete entries while going through it. A folder
// that cannot be listed gives an empty list.
std::vector<std::string> entriesOf(int dir) {
    std::vector<std::string> names;
    UniqueFd copy(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!copy.valid())
        return names;
    DIR* stream = ::fdopendir(copy.release());
    if (!stream)
        return names;
    while (dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(stream);
    return names;
}

constexpr std::string_view stagingPrefix = ".braxen-";

// Has to match what randomSuffix writes, 16 lower-case hex digits, since folders with such names
// are candidates for deletion.
bool isStagingName(const std::string& name) {
    if (name.size() != stagingPrefix.size() + 16 || !name.starts_with(stagingPrefix))
        return false;
    for (const char c : name.substr(stagingPrefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string randomSuffix() {
    // One engine per thread needs no lock. A repeated name does no harm, as create tries another
    // on EEXIST.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)engine());
    return text;
}

int renameOnce(int fromDir, const std::string& from, int toDir, const std::string& to) {
    // Returns 0 or an errno value. EINVAL and ENOSYS mean that the flag or the call is not
    // supported, and only these lead to the fallback.
    if (::renameat2(fromDir, from.c_str(), toDir, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without no-replace renames: claim the name first, atomically.
    struct stat info;
    if (::fstatat(fromDir, from.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode)) {
        // linkat fails when the name is taken, so it checks and claims in one step; for a moment
        // the file has both names.
        if (::linkat(fromDir, from.c_str(), toDir, to.c_str(), 0) != 0)
            return errno;
        ::unlinkat(fromDir, from.c_str(), 0);
        return 0;
    }
    if (::mkdirat(toDir, to.c_str(), 0700) != 0)
        return errno;
    // Replacing the empty folder we just made is atomic; one that gained content is not ours.
    if (::renameat(fromDir, from.c_str(), toDir, to.c_str()) != 0)
        return EEXIST;
    return 0;
}

} // namespace

std::optional<std::string> renameNoReplace(int fromDir, const std::string& from, int toDir,
                                           const std::string& name) {
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = numberedName(name, n);
        const int error = renameOnce(fromDir, from, toDir, candidate);
        if (error == 0)
            return candidate;
        // Only a taken name moves on to the next number; any other error would come back for each
        // candidate.
        if (error != EEXIST && error != ENOTEMPTY)
            return std::nullopt;
    }
    return std::nullopt;
}

void removeStaleStaging(int parent) {
    const uid_t me = ::geteuid();
    for (const std::string& name : entriesOf(parent)) {
        if (!isStagingName(name))
            continue;
        // O_NOFOLLOW together with the owner check keeps this to real folders of the same user,
        // whatever else bears a matching name.
        UniqueFd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat info;
        if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || info.st_uid != me)
            continue;
        // Held by a running job, of this process or another.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        removeContentsQuickly(fd.get());
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
    }
}

std::optional<Staging> Staging::create(int parent) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = std::string(stagingPrefix) + randomSuffix();
        if (::mkdirat(parent, name.c_str(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        UniqueFd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // Another job's clean-up may take the new folder for a stale one before it is locked.
        if (!fd.valid() && errno == ENOENT)
            continue;
        if (!fd.valid())
            return std::nullopt;
        // Released only when the folder goes, with this process if need be.
        if (::flock(fd.get(), LOCK_EX) != 0)
            return std::nullopt;
        // A clean-up that got the lock first has taken the new folder for a stale one.
        struct stat info;
        // An open descriptor outlives its folder: once removed, the folder has a link count of 0,
        // and the next attempt starts with a new name.
        if (::fstat(fd.get(), &info) != 0 || info.st_nlink == 0)
            continue;
        return Staging(parent, name, std::move(fd));
    }
    return std::nullopt;
}

Staging::Staging(Staging&& other) noexcept
    : m_parent(other.m_parent)
    , m_name(std::move(other.m_name))
    , m_fd(std::move(other.m_fd)) {
    // A moved-from string may still hold text, and an empty name is the sign that the destructor
    // has nothing to remove.
    other.m_name.clear();
}

Staging::~Staging() {
    if (m_name.empty())
        return;
    removeContentsQuickly(m_fd.get());
    ::unlinkat(m_parent, m_name.c_str(), AT_REMOVEDIR);
}

bool Staging::empty() const {
    return entriesOf(m_fd.get()).empty();
}

// A single entry is moved out under its own name, and folderName goes unused; the emptied folder
// is left to the destructor. With none or several entries the folder itself is renamed, and
// clearing m_name keeps the destructor from deleting the result. If that rename fails, the name
// stays and the mode returns to 0700.
std::optional<std::string> Staging::publish(const std::string& folderName) {
    const auto names = entriesOf(m_fd.get());
    if (names.size() == 1)
        return renameNoReplace(m_fd.get(), names.front(), m_parent, names.front());
    // The folder becomes the result itself, with the mode a new folder would have.
    ::fchmod(m_fd.get(), 0777 & ~currentUmask());
    auto given = renameNoReplace(m_parent, m_name, m_parent, folderName);
    if (given)
        m_name.clear();
    else
        ::fchmod(m_fd.get(), 0700);
    return given;
}

// Merges one level deep. Staged app/{a, lib} over an existing app/{a, b, lib} replaces a, keeps b
// and swaps lib as a whole, so files found only in the old lib are gone. A failure does not stop
// the rest; what could not be moved stays in staging.
bool Staging::replaceInto(int target) {
    bool ok = true;
    for (const auto& name : entriesOf(m_fd.get())) {
        struct stat mine, theirs;
        if (::fstatat(m_fd.get(), name.c_str(), &mine, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(mine.st_mode) && ::fstatat(target, name.c_str(), &theirs, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(theirs.st_mode)) {
            UniqueFd from(
                ::openat(m_fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            UniqueFd to(::openat(target, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!from.valid() || !to.valid()) {
                ok = false;
                continue;
            }
            // Merge folder by folder, so each file is replaced whole by one rename.
            for (const auto& child : entriesOf(from.get())) {
                struct stat info;
                if (::fstatat(from.get(), child.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                if (!S_ISDIR(info.st_mode)) {
                    // The rename stands left of && so that it runs even after an earlier failure.
                    ok = ::renameat(from.get(), child.c_str(), to.get(), child.c_str()) == 0 && ok;
                } else {
                    // rename cannot replace a folder that has content, so the old one goes first;
                    // a missing one is no error.
                    removeTree(to.get(), child.c_str());
                    ok = ::renameat(from.get(), child.c_str(), to.get(), child.c_str()) == 0 && ok;
                }
            }
            continue;
        }
        // Reached when at least one side is not a folder. A file cannot be renamed over a folder,
        // so that folder is removed beforehand.
        if (::fstatat(target, name.c_str(), &theirs, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(theirs.st_mode))
            removeTree(target, name.c_str());
        ok = ::renameat(m_fd.get(), name.c_str(), target, name.c_str()) == 0 && ok;
    }
    return ok;
}

} // namespace qnla
