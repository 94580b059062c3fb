#pragma once

class QWidget;

namespace platform {

/// Brings a top-level window forward and gives it the keyboard focus.
class WindowActivation {
public:
    WindowActivation() = delete;

    /// Shows the window (restoring it when minimised), raises it and asks for the focus. Under
    /// Wayland the request carries the activation token of the request being answered, when one
    /// came (`ActivationToken`); else Qt asks for a token from the window that has the focus.
    static void bringForward(QWidget* window);
};

} // namespace platform
