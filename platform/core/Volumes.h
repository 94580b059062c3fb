#pragma once

#include <QString>
#include <QStringList>

/// Where removable and other mounted volumes appear on this system.
namespace platform::Volumes {

/// The folders below which volumes are mounted: /media, /run/media and /mnt.
QStringList roots();
/// Whether the path is one of the roots or lies below one (by whole components).
bool isVolumePath(const QString& path);

} // namespace platform::Volumes
