#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <sys/types.h>

/// Replaces a file as a whole: readers and a crash see the old contents or the new, never a part.
namespace platform::AtomicFile {

/// Writes the contents to a temporary file beside the path, flushes it to disk and renames it
/// over the path, making the parent folder when it is missing. Returns the reason on failure,
/// in which case the old file is untouched.
[[nodiscard]] std::optional<QString> replace(const QString& path, QByteArrayView contents,
                                             mode_t mode = 0600);

} // namespace platform::AtomicFile
