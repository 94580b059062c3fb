/*
 * Supplies only the drawing of its button; the base class keeps the label and hover flag and
 * resolves the colours anew for each repaint.
 */
#pragma once

#include "app/Controls/MouseHoverSensitiveButton.h"
#include "app/Controls/QNPCComponents.h"

/// The drawn toolbar button that opens the page of further tools.
class MoreToolsButton : public MouseHoverSensitiveButton {
    Q_OBJECT
public:
    explicit MoreToolsButton(QWidget* parent = nullptr)
        : MouseHoverSensitiveButton(parent) {}

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        const ToolbarColors c = toolbarColors();
        // Both trailing colour parameters receive the toolbar's text colour.
        QNPCComponents::drawMoreTools(painter, frame, c.bgNormal, c.bgHighlighted, c.text, c.text,
                                      isMoseHovering(), buttonTitle());
    }
};
