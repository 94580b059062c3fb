#pragma once

#include "app/Controls/DrawnButton.h"
#include "app/Controls/QNPCComponents.h"

/// The row action button that shows why the row failed; its icon keeps its size, centred in the cell.
class ErrorFileActionButton : public controls::DrawnButton {
    Q_OBJECT
public:
    explicit ErrorFileActionButton(QWidget* parent = nullptr)
        : controls::DrawnButton(parent) {
        // The cell passes its localised name; this one serves until it does.
        setAccessibleName(QStringLiteral("Show Error"));
    }

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        QNPCComponents::drawErrorFileAction(painter, frame);
    }
    QRectF focusRect() const override {
        return QNPCComponents::rowIconGroup(QNPCComponents::RowIcon::errorFile, QRectF(rect()))
            .adjusted(-4, -4, 4, 4);
    }
};
