#pragma once

#include "app/Controls/MouseHoverSensitiveButton.h"
#include "app/Controls/QNPCComponents.h"

/// The drawn toolbar button that extracts the selected entries of the previewed archive.
class ExtractSelectedButton : public MouseHoverSensitiveButton {
    Q_OBJECT
public:
    explicit ExtractSelectedButton(QWidget* parent = nullptr)
        : MouseHoverSensitiveButton(parent) {}

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        const ToolbarColors c = toolbarColors();
        QNPCComponents::drawExtractSelected(painter, frame, c.bgNormal, c.bgHighlighted, c.text,
                                            isMoseHovering(), buttonTitle());
    }
};
