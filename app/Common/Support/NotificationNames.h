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
