#pragma once

#include "app/Common/Shared/WormMessageAction.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace platform {
class AppGroupSuite;
}

/// The settings that the application and the file-manager plug-in share, as typed values: the
/// request that waits for the application and the switches of the plug-in's menu. Every read
/// and write goes to the app-group suite; none of them synchronises or reports a failure.
/// Without a suite every read gives its default and every write does nothing.
class AppGroupDefaults {
public:
    AppGroupDefaults() = delete;

    /// The app-group suite, made on first use; null when the platform refuses it.
    static platform::AppGroupSuite* sharedSuite();

    /// "RightMouseActionKey"; extract when absent or outside the known cases.
    static WormMessageAction RightMouseAction();
    static void setRightMouseAction(WormMessageAction action);

    /// "RightMouseSelectedUrlsKey": absent when missing, not an array, or holding anything
    /// but URL strings; an empty array is an empty list.
    static std::optional<QList<QUrl>> RightMouseSelectedUrls();
    /// Stores the URLs' absolute strings; nothing removes the key.
    static void setRightMouseSelectedUrls(const std::optional<QList<QUrl>>& urls);

    /// A request that the plug-in parked for the application.
    struct RightMouseRequest {
        WormMessageAction action;
        QList<QUrl> urls;
    };
    /// Takes the parked request: its items are read and removed in one locked step, so that a
    /// request is performed once even when two paths of the application look for it, and one
    /// parked meanwhile waits for the next look. The action stays, as the plug-in overwrites it.
    /// Nothing when no items are parked, or they are no list of URLs (which are dropped too).
    static std::optional<RightMouseRequest> takeRightMouseRequest();

    /// "hideActionExtract", "hideActionPreview", "hideActionCompress": the plug-in leaves the
    /// item out of its menu. False when absent.
    static bool hideActionExtract();
    static void setHideActionExtract(bool hide);
    static bool hideActionPreview();
    static void setHideActionPreview(bool hide);
    static bool hideActionCompress();
    static void setHideActionCompress(bool hide);

    /// A list of URLs kept as their absolute strings under a key of the suite: absent when the
    /// key is missing, is no array, or any element is not a string that parses as a URL.
    static std::optional<QList<QUrl>> urlList(const QString& key);
    static void setUrlList(const QString& key, const std::optional<QList<QUrl>>& urls);
};
