#pragma once

#include "app/Common/Operations/SuspiciousFileObject.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// The rules for what an extraction produced: the clean-up of hidden and temporary files, the
/// scan for suspicious files, the list the review shows and its deletion. Plain functions over
/// values, without windows. Nothing here follows a symbolic link: a link inside the result is
/// seen and removed as a link, and a result that is itself a link is neither walked nor cleaned.
namespace ExtractedContent {

struct JunkSettings {
    bool ignoreAllHiddenFile = true; // "IgnoreAllHiddenFile"
    bool ignoreTempFile = true;      // "IgnoreTempFile"
    static JunkSettings fromDefaults();
};

struct CheckSettings {
    bool checkSuspiciousFile = true;     // "CheckSuspiciousFile"
    bool openTargetExtractFolder = true; // "OpenTargetExtractFolder"
    static CheckSettings fromDefaults();
};

/// Every entry below the path, folders included, as paths relative to it, each folder before its
/// contents and names in order. A link is listed but not entered. None when the path cannot be
/// listed (missing, unreadable, or a link itself); a single file gives an empty list.
std::optional<QStringList> subpaths(const QString& path);

/// Removes hidden entries (or, with only the temporary switch on, ".DS_Store" entries) at every
/// depth below the result. An application bundle stops the walk: as the result itself nothing
/// is touched, inside it the entries not yet visited stay. Failed removals are skipped.
void removeJunkFiles(const std::optional<QString>& resultPath, const JunkSettings& settings);

/// The entries that the review should list, in listing order; none means no review. Only a
/// result that also holds pictures, audio or video is reviewed, and an entry with the extension
/// "html" means the folder is an ordinary web page and is not reviewed at all.
std::optional<QStringList> suspiciousFilePaths(const std::optional<QString>& resultPath);

/// What the check after a successful extraction does: show the review of these entries, or
/// reveal the result, or neither.
struct CheckDecision {
    std::optional<QStringList> review;
    bool reveal = false;
};
CheckDecision checkSuspiciousFiles(const std::optional<QString>& resultPath, const CheckSettings& settings);

/// The review's elements for the entries below the folder that still exist (a link counts as
/// existing), in the given order: Windows programs (extension "exe", in any letter case) at the
/// high level, everything else as low-level web links.
QList<SuspiciousFileObject> suspiciousFiles(const QString& folderPath, const QStringList& relativePaths);

/// Removes the elements' entries below the folder without crossing a link on the way, each one
/// on its own; returns the relative paths that are still there.
QStringList removeSuspiciousFiles(const QString& folderPath, const QList<SuspiciousFileObject>& files);

} // namespace ExtractedContent
