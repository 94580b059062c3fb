#pragma once

#include "archive/QNLAArchiveFileItem.h"

#include <QString>
#include <optional>

/// Where the preview's copies of entries lie in the archive library's cache, and how they
/// are written out of it. Nothing here follows a symbolic link: a link is copied as a link,
/// so no entry can make the preview read or write outside the cache and the chosen folder.
class EntryCopier {
public:
    EntryCopier() = delete;

    /// The temporary copy's place for the entry; none when that place would not lie inside
    /// the archive's cache folder.
    static std::optional<QString> temporaryPath(const QString& archivePath, const QNLAArchiveFileItem& item);
    /// The archive's folder in the cache.
    static QString cacheFolder(const QString& archivePath, const QNLAArchiveFileItem& item);

    /// Whether anything is at the path, a dangling link too.
    static bool exists(const QString& path);
    /// Whether a regular file with content is at the path, not through a link.
    static bool isNonEmptyFile(const QString& path);
    static bool isFolder(const QString& path);

    /// Copies a file, a link or a whole folder to `target`, which must not exist yet. Links
    /// are made again with their own text, never followed. With `linkFiles`, regular files
    /// are hard-linked where the file system allows it, else copied. False when anything
    /// failed; what was written stays, and the caller reports the failure.
    static bool copyTree(const QString& source, const QString& target, bool linkFiles = false);

    /// A new private folder beside the archives' cache folders for the files of one drag.
    /// It lives until the cache is emptied, since the drop target copies from it at its own
    /// pace, after the preview may have closed.
    static std::optional<QString> makeDragFolder(const QString& cacheFolder);
};
