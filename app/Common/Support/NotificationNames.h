#pragma once

#include <QString>

/// The names of the notifications that cross parts of the application.

/// In-process, no object: the items the desktop asked the application to open are stored
/// in the shared defaults.
inline const QString kNotificationGlobalOpen = QStringLiteral("kNotificationGlobalOpen");
/// In-process, user information "files": the paths to add and extract.
inline const QString kNotificationGlobalOpenAndExtract = QStringLiteral("kNotificationGlobalOpenAndExtract");
/// On the session bus, object: the application's identifier; the login helper ends itself.
inline const QString killLauncherNotification = QStringLiteral("KillLaucher");
/// In-process, posted on the download monitor's thread; user information "paths": the full
/// paths of archives newly arrived in the monitored folder (QNMonitorDownloads).
inline const QString kQNMonitorDownloadsNewArchiveFile = QStringLiteral("QNMonitorDownloadsNewArchiveFile");
/// In-process, no object: the tray menu switched download-folder monitoring on or off.
inline const QString kQNMonitorStatusChanged = QStringLiteral("QNMonitorStatusChanged");
/// In-process, no object: the monitor set-up chose a new download folder.
inline const QString kQNMonitorFolderChanged = QStringLiteral("QNMonitorFolderChanged");
/// In-process, no object: a new password was saved to the password book.
inline const QString SavedNewPasswordToNoteNotification =
    QStringLiteral("SavedNewPasswordToNoteNotification");
