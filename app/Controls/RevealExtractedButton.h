#pragma once

#include "app/Controls/DrawnButton.h"
#include "app/Controls/NamedColor.h"
#include "app/Controls/QNPCComponents.h"

/// The row action button that shows the extracted files in the file manager; its icon keeps its size, centred
/// in the cell.
class RevealExtractedButton : public controls::DrawnButton {
    Q_OBJECT
public:
    explicit RevealExtractedButton(QWidget* parent = nullptr)
        : controls::DrawnButton(parent) {
        // The cell passes its localised name; this one serves until it does.
        setAccessibleName(QStringLiteral("Show Extracted Files"));
    }

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        QNPCComponents::drawReavalExtractedAction(
            painter, frame, controls::NamedColor::resolve(QStringLiteral("actionButtonTint")));
    }
    QRectF focusRect() const override {
        return QNPCComponents::rowIconGroup(QNPCComponents::RowIcon::revealExtracted, QRectF(rect()))
            .adjusted(-4, -4, 4, 4);
    }
};
