#pragma once

#include <QString>

/// Removal of a folder with everything inside it that never follows a symbolic link: a link
/// inside is removed as a link, and what it points at stays untouched.
namespace platform::TreeRemoval {

/// Removes what lies at `path` (a file, a link, or a folder with its contents). True when
/// nothing is left there, also when nothing was there to begin with.
bool removeTree(const QString& path);

/// Removes the entry at `name` inside the folder open as `folderFd` (a file, a link, or a folder
/// with its contents), relative to that descriptor. True when nothing is left there.
bool removeTreeAt(int folderFd, const QString& name);

/// Removes the entry at `relativePath` below `folder`, opening every folder on the way without
/// following a link, so that a link in the folder's place or in any step of the path makes this
/// fail rather than reach outside. A link at the end is removed as a link. True when nothing is
/// left there.
bool removeBelow(const QString& folder, const QString& relativePath);

} // namespace platform::TreeRemoval
