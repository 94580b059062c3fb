#pragma once

#include "platform/core/Identifiers.h"

#include <QString>

/// The names that the application, the file-manager plug-in and the helper agree on.
class GlobalVariables {
public:
    GlobalVariables() = delete;

    /// The application group: the container of the message channel and of the shared settings.
    static inline const QString SharedGroupIdentifier = platform::Identifiers::group;
    /// The one identifier of the message channel: a request from the file manager's menu.
    static inline const QString RightMouseIdentifier = QStringLiteral("com.qn.rightmouse.action");
    /// The application's own identifier: the plug-in and the helper look for it, the helper starts it.
    static inline const QString MainAppIdentifier = platform::Identifiers::application;
    /// The name of the shared settings suite, the group itself.
    static inline const QString SharedGroupSuiteName = platform::Identifiers::group;
    /// The application's URL scheme with its separator, as the URL handler compares it.
    static inline const QString MainAppScheme = QStringLiteral("KelvraTuvikVanto://");
    /// Opened by the plug-in to start or raise the application; it carries no data.
    static inline const QString RightMenuUrl = QStringLiteral("KelvraTuvikVanto://rightMenu");
    /// The host part of RightMenuUrl.
    static inline const QString RightMenuUrlPath = QStringLiteral("rightMenu");
};
