/*
 * Adds to its base class only the choice of drawing; the label, hover flag and colours come from
 * the base at each repaint.
 */
#pragma once

#include "app/Controls/MouseHoverSensitiveButton.h"
#include "app/Controls/QNPCComponents.h"

/// The drawn toolbar button that writes to support.
class FeedbackButton : public MouseHoverSensitiveButton {
    Q_OBJECT
public:
    explicit FeedbackButton(QWidget* parent = nullptr)
        : MouseHoverSensitiveButton(parent) {}

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        const ToolbarColors c = toolbarColors();
        // The toolbar's text colour fills both of the last colour parameters.
        QNPCComponents::drawFeedback(painter, frame, c.bgNormal, c.bgHighlighted, c.text, c.text,
                                     isMoseHovering(), buttonTitle());
    }
};
