/*
 * Keeps a hover flag that is set only in an active window, cleared on every leave, and repaints
 * only on a change.
 */
#include "app/Controls/MouseHoverSensitiveView.h"

void MouseHoverSensitiveView::setIsMoseHovering(bool hovering) {
    if (m_isMoseHovering == hovering)
        return;
    m_isMoseHovering = hovering;
    update();
}

void MouseHoverSensitiveView::enterEvent(QEnterEvent*) {
    if (isActiveWindow())
        setIsMoseHovering(true);
}

void MouseHoverSensitiveView::leaveEvent(QEvent*) {
    setIsMoseHovering(false);
}
