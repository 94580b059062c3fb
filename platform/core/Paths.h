#pragma once

#include <QString>

/// Where Braxen keeps its files, after the XDG base directories.
namespace platform::Paths {

/// $XDG_DATA_HOME, the counterpart of Application Support.
QString applicationSupport();
/// Our own folder below Application Support: $XDG_DATA_HOME/com.qn.Braxen, made on demand.
QString applicationData();
/// $XDG_CACHE_HOME/com.qn.Braxen, made on demand with mode 0700.
QString caches();
/// The shared container of the application group, made on demand with mode 0700.
QString groupContainer();
/// $XDG_CONFIG_HOME.
QString configHome();
/// The user's real home folder.
QString home();
/// The XDG download folder, or ~/Downloads when none is configured.
QString downloads();

/// Makes the folder and its parents; sets 0700 on the folder itself. Returns the path, or
/// an empty string when it could not be made.
QString ensurePrivateFolder(const QString& path);

} // namespace platform::Paths
