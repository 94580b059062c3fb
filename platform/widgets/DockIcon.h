#pragma once

namespace platform {

/// Whether the application has entries in the task bar. Without them the tray icon is the way
/// back to its windows, so they can only be dropped while a tray is there: top-level windows
/// then become tool windows, which task bars and window switchers leave out.
class DockIcon {
public:
    DockIcon() = delete;

    /// Drops or restores the task-bar entries of every window, present and future. Dropping
    /// them without a tray changes nothing. Returns whether the entries are now as asked.
    /// While they are dropped and the tray goes away, the windows get their entries back until
    /// a tray returns.
    static bool setHidden(bool hidden);
    static bool isHidden();
};

} // namespace platform
