#pragma once

#include "app/Controls/DrawnButton.h"
#include "app/Controls/QNPCComponents.h"

/// The Extract button of the review of suspicious files, labelled "Secure Extract" until given another text.
/// Its artwork stretches to any size.
class SecureExtractButton : public controls::DrawnButton {
    Q_OBJECT
public:
    explicit SecureExtractButton(QWidget* parent = nullptr)
        : controls::DrawnButton(parent) {
        setText(QStringLiteral("Secure Extract"));
    }

    QSize sizeHint() const override { return {140, 35}; }

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        QNPCComponents::drawSecureExtractButton(painter, frame, QNPCComponents::ResizingBehavior::stretch,
                                                text());
    }
};
