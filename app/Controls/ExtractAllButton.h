#pragma once

#include "app/Controls/MouseHoverSensitiveButton.h"
#include "app/Controls/QNPCComponents.h"

/// The drawn toolbar button that extracts every entry of the previewed archive.
class ExtractAllButton : public MouseHoverSensitiveButton {
    Q_OBJECT
public:
    explicit ExtractAllButton(QWidget* parent = nullptr)
        : MouseHoverSensitiveButton(parent) {}

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        const ToolbarColors c = toolbarColors();
        QNPCComponents::drawExtractAll(painter, frame, c.bgNormal, c.bgHighlighted, c.text, isMoseHovering(),
                                       buttonTitle());
    }
};
