#pragma once

#include "app/Controls/MouseHoverSensitiveButton.h"
#include "app/Controls/QNPCComponents.h"

/// The drawn toolbar button that removes the selected files from the list.
class DeleteButton : public MouseHoverSensitiveButton {
    Q_OBJECT
public:
    explicit DeleteButton(QWidget* parent = nullptr)
        : MouseHoverSensitiveButton(parent) {}

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        const ToolbarColors c = toolbarColors();
        QNPCComponents::drawDeleteFiles(painter, frame, c.bgNormal, c.bgHighlighted, c.text, isMoseHovering(),
                                        buttonTitle());
    }
};
