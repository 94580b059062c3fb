/*
 * Turns enter and leave events into one hover flag and repaints when it flips.
 */
#include "app/Controls/MouseHoverSensitiveButton.h"

#include "app/Controls/NamedColor.h"

#include <QEnterEvent>

MouseHoverSensitiveButton::MouseHoverSensitiveButton(QWidget* parent)
    : controls::DrawnButton(parent) {}

void MouseHoverSensitiveButton::setIsMoseHovering(bool hovering) {
    if (m_isMoseHovering == hovering)
        return;
    m_isMoseHovering = hovering;
    update();
}

void MouseHoverSensitiveButton::enterEvent(QEnterEvent*) {
    // A toolbar of a window in the background does not answer the mouse.
    if (isActiveWindow())
        setIsMoseHovering(true);
}

// Clears the flag whether or not the window is active, so a highlight does not outlast the mouse's
// visit.
void MouseHoverSensitiveButton::leaveEvent(QEvent*) {
    setIsMoseHovering(false);
}

MouseHoverSensitiveButton::ToolbarColors MouseHoverSensitiveButton::toolbarColors() {
    using controls::NamedColor;
    // The values fill ToolbarColors by position, so their order must match its fields.
    return {NamedColor::resolve(QStringLiteral("toolbarBgColorNormal")),
            NamedColor::resolve(QStringLiteral("toolbarBgColorHighlighted")),
            NamedColor::resolve(QStringLiteral("toolbarTextColor"))};
}
