#pragma once

#include "archive/read/Fd.h"

#include <optional>
#include <string>

namespace qnla {

/// A hidden folder in the destination that a job writes into; what is in it reaches its
/// real name only by a rename that never replaces anything. Removed with all it holds
/// unless published. Its job holds a lock on it for its whole life, so that one whose job
/// was killed can be told from one in use (removeStaleStaging()).
class Staging {
public:
    /// Makes a new staging folder in the directory `parent` (which must outlive it).
    static std::optional<Staging> create(int parent);
    Staging(Staging&& other) noexcept;
    Staging& operator=(Staging&&) = delete;
    ~Staging();

    int fd() const { return m_fd.get(); }
    /// Whether anything was written.
    bool empty() const;

    /// Moves the result into the parent: one top-level item under its own name, several
    /// into a folder named `folderName`, numbered when the name is taken. Returns the name
    /// given in the parent.
    std::optional<std::string> publish(const std::string& folderName);
    /// Moves each item below the staging folder to the same place below `target`,
    /// replacing what is there (for the private preview cache only).
    bool replaceInto(int target);

private:
    Staging(int parent, std::string name, UniqueFd fd)
        : m_parent(parent)
        , m_name(std::move(name))
        , m_fd(std::move(fd)) {}
    int m_parent;
    std::string m_name;
    UniqueFd m_fd;
};

/// Removes the staging folders in the directory `parent` that a killed job left behind: our
/// names only, owned by this user, folders that no job holds, never following a link.
void removeStaleStaging(int parent);

/// Renames `from` (in `fromDir`) into `toDir` under the first free one of `name`, "name 2",
/// "name 3" … (numbered before the extension), never replacing anything, also when another
/// process races for the same name. Returns the name given.
std::optional<std::string> renameNoReplace(int fromDir, const std::string& from, int toDir,
                                           const std::string& name);

} // namespace qnla
