/*
 * Paints the button by handing the shared artwork both background colours, the text colour, the
 * hover state and the title, all fetched from inherited methods anew at each paint.
 */
#pragma once

#include "app/Controls/MouseHoverSensitiveButton.h"
#include "app/Controls/QNPCComponents.h"

/// The drawn toolbar button that opens the tips.
class TipsButton : public MouseHoverSensitiveButton {
    Q_OBJECT
public:
    explicit TipsButton(QWidget* parent = nullptr)
        : MouseHoverSensitiveButton(parent) {}

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        const ToolbarColors c = toolbarColors();
        QNPCComponents::drawTips(painter, frame, c.bgNormal, c.bgHighlighted, c.text, c.text,
                                 isMoseHovering(), buttonTitle());
    }
};
