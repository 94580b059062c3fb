#pragma once

#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <optional>
#include <sys/types.h>

/// Replaces a file as a whole: readers and a crash see the old contents or the new, never a part.
namespace platform::AtomicFile {

/// Writes the contents to a temporary file beside the path, flushes it to disk and renames it
/// over the path, making the parent folder when it is missing. Returns the reason on failure,
/// in which case the old file is untouched.
[[nodiscard]] std::optional<QString> replace(const QString& path, QByteArrayView contents,
                                             mode_t mode = 0600);

/// Removes the temporary files that writers of the path killed in the middle of replace() left
/// behind, when they are older than the given age. With no age, the caller must make sure that
/// no writer is at work (by holding the lock all writers take).
void removeLeftovers(const QString& path, std::chrono::seconds olderThan = std::chrono::seconds(0));

/// Renames a damaged file to "<path>.damaged-<UTC time>" (numbered when that is taken), so that
/// it is kept for the user to look at and nothing written later can destroy it. Returns the new
/// path, or none when it could not be renamed.
std::optional<QString> setAside(const QString& path);

} // namespace platform::AtomicFile
