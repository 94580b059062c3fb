#pragma once

#include <QModelIndex>
#include <QPalette>
#include <QString>
#include <functional>

/// Archives for the preview's tests, made by the real zip tool in a test's folder.
namespace previewtest {

/// A zip with: top.txt, "<b>bold<br>.txt", song.mp3, docs/readme.txt, docs/picture.png (a real
/// picture), docs/sub/deep.txt, a/x.txt and b/x.txt. With a password, every entry is encrypted.
QString makeArchive(const QString& folder, const QString& password = {});

/// Runs the event loop until `done` holds or the time is up; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30000);

/// The row of the entry at a path such as "docs/sub", in the model's first column; invalid
/// when there is none.
QModelIndex find(const QAbstractItemModel& model, const QString& path);

} // namespace previewtest
