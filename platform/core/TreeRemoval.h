#pragma once

#include <QString>

/// Removal of a folder with everything inside it that never follows a symbolic link: a link
/// inside is removed as a link, and what it points at stays untouched.
namespace platform::TreeRemoval {

/// Removes what lies at `path` (a file, a link, or a folder with its contents). True when
/// nothing is left there, also when nothing was there to begin with.
bool removeTree(const QString& path);

} // namespace platform::TreeRemoval
