#pragma once

#include "app/Controls/DrawnButton.h"
#include "app/Controls/QNPCComponents.h"

/// The footer's Extract button. It draws its text, which the footer sets from its localised title. Its
/// artwork stretches to any size.
class ExtractButton : public controls::DrawnButton {
    Q_OBJECT
public:
    explicit ExtractButton(QWidget* parent = nullptr)
        : controls::DrawnButton(parent) {}

    QSize sizeHint() const override { return {142, 35}; }

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        QNPCComponents::drawExtractButton(painter, frame, QNPCComponents::ResizingBehavior::stretch, text());
    }
};
