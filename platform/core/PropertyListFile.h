#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

/// A settings file that holds one property-list dictionary: read, set aside when damaged,
/// and replaced atomically.
namespace platform::PropertyListFile {

enum class Status {
    Absent,  ///< no file: empty settings
    Read,    ///< the file's dictionary
    Damaged, ///< a file that cannot be read or holds no dictionary; its bytes must be kept
};

struct Contents {
    Status status = Status::Absent;
    QVariantMap values;
};

/// Files larger than this are not settings of ours and count as damaged.
inline constexpr qint64 maximumSize = qint64(64) * 1024 * 1024;

Contents read(const QString& path);

/// Renames a damaged file to "<path>.damaged-<UTC time>", so that it is kept for the user to
/// look at and the next write cannot destroy it. Returns false when it could not be renamed.
bool setAside(const QString& path);

/// Replaces the file with the dictionary in the binary form, mode 0600. Returns the reason on failure.
[[nodiscard]] std::optional<QString> write(const QString& path, const QVariantMap& values);

} // namespace platform::PropertyListFile
