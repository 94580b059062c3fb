#pragma once

#include "app/Controls/DrawnButton.h"
#include "app/Controls/QNPCComponents.h"

/// The footer's Compress button. It draws its text, which the footer sets from its localised title. Its
/// artwork stretches to any size.
class CompressButton : public controls::DrawnButton {
    Q_OBJECT
public:
    explicit CompressButton(QWidget* parent = nullptr)
        : controls::DrawnButton(parent) {}

    QSize sizeHint() const override { return {142, 35}; }

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        QNPCComponents::drawCompressButton(painter, frame, QNPCComponents::ResizingBehavior::stretch, text());
    }
};
