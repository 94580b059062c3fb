#pragma once

#include "archive/read/Fd.h"

#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qnla {

/// A sanitised entry path: components without "", "." or "..", each a plain file name.
using EntryPath = std::vector<std::string>;

/// Writes archive entries below one directory, opened once, and nowhere else. Every step
/// goes relative to a directory descriptor with O_NOFOLLOW, so no name, symbolic link or
/// hard link in an archive can make it write or set attributes outside that directory.
/// Safe to use from several threads at once.
class SafeWriter {
public:
    /// `root` stays owned by the caller and must outlive the writer.
    explicit SafeWriter(int root);
    ~SafeWriter();
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;

    /// Creates (or replaces) a regular file, making its parents; returns its descriptor
    /// opened for writing, or -1 with errno set.
    UniqueFd createFile(const EntryPath& path);
    /// Sets mode (permission bits only; never setuid, setgid or sticky) and time, then
    /// closes. Returns false when the data may not be on disk (a failed close).
    bool finishFile(UniqueFd fd, mode_t mode, std::optional<timespec> mtime);

    bool makeDirectory(const EntryPath& path, std::optional<mode_t> mode, std::optional<timespec> mtime);
    bool makeSymlink(const EntryPath& path, const std::string& target, std::optional<timespec> mtime);
    /// Links to an entry already written below the root; never to anything else.
    bool makeHardlink(const EntryPath& path, const EntryPath& target);
    /// Removes what a failed entry left; a directory is left in place.
    void removeEntry(const EntryPath& path);

    /// Gives directories their modes and times, deepest first, once their content is written.
    bool finishDirectories();

private:
    /// The descriptor of the directory holding the last component; -1 on failure. Returned
    /// descriptors belong to the writer's cache.
    int parentOf(const EntryPath& path, bool create);
    int openDirectory(const std::string& key, bool create);

    int m_root;
    std::mutex m_mutex;
    std::map<std::string, UniqueFd> m_dirs;
    struct DirAttributes {
        std::optional<mode_t> mode;
        std::optional<timespec> mtime;
    };
    std::map<std::string, DirAttributes> m_dirAttributes;
    std::set<std::string> m_created;
};

/// Removes everything below the directory `dir` (which stays), never following a link.
bool removeContents(int dir);
/// The same on several threads, for large trees (a stopped job's staging folder).
bool removeContentsQuickly(int dir);
/// Removes `name` in `parent`, a file or a whole tree, never following a link.
bool removeTree(int parent, const char* name);

/// The process's file-creation mask, read without changing it.
mode_t currentUmask();

/// "a/b/c" for a path.
std::string joinPath(const EntryPath& path);
/// The same for its first `count` components.
std::string joinPath(const EntryPath& path, std::size_t count);

} // namespace qnla
