/*
 * Paints the add-files artwork through the shared drawing code, asking the base class for the
 * toolbar colours, hover state and title at each paint, so the class keeps no state of its own.
 */
#pragma once

#include "app/Controls/MouseHoverSensitiveButton.h"
#include "app/Controls/QNPCComponents.h"

/// The drawn toolbar button that adds files to the list.
class AddFileButton : public MouseHoverSensitiveButton {
    Q_OBJECT
public:
    explicit AddFileButton(QWidget* parent = nullptr)
        : MouseHoverSensitiveButton(parent) {}

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        const ToolbarColors c = toolbarColors();
        QNPCComponents::drawAddFiles(painter, frame, c.bgNormal, c.bgHighlighted, c.text, isMoseHovering(),
                                     buttonTitle());
    }
};
