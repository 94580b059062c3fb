#pragma once

#include "app/Controls/DrawnButton.h"
#include "app/Controls/QNPCComponents.h"

/// The Cancel button of the review of suspicious files, labelled "Cancel" until given another text. Its
/// artwork stretches to any size.
class CancelSecureExtractButton : public controls::DrawnButton {
    Q_OBJECT
public:
    explicit CancelSecureExtractButton(QWidget* parent = nullptr)
        : controls::DrawnButton(parent) {
        setText(QStringLiteral("Cancel"));
    }

    QSize sizeHint() const override { return {140, 35}; }

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        QNPCComponents::drawCancelSecureExtractButton(painter, frame,
                                                      QNPCComponents::ResizingBehavior::stretch, text());
    }
};
