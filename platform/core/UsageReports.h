#pragma once

#include <QString>
#include <QVariantMap>

/// Usage events and crashes, kept in one size-bounded local file ("usage.jsonl" in the caches
/// folder), one JSON object a line. Nothing leaves the machine: the file is there for the user
/// to read or to attach to a support mail. Safe to use from any thread.
namespace platform::UsageReports {

/// Starts reporting: records who and where once, and from then on notes a crash of the process
/// (a fatal signal) before the previous handler of that signal runs. Events sent before the
/// start are dropped, as nothing has agreed to keep them yet.
void start(const QString& userId, const QString& country);
bool isStarted();

/// A plain event, and one with string properties. Never pass a secret: the file is plain text.
void event(const QString& name);
void event(const QString& name, const QVariantMap& properties);

/// The file, and its largest size; past it the older half of the lines is dropped.
QString filePath();
constexpr qint64 maximumSize = 256 * 1024;

} // namespace platform::UsageReports
