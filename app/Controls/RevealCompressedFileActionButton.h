#pragma once

#include "app/Controls/DrawnButton.h"
#include "app/Controls/NamedColor.h"
#include "app/Controls/QNPCComponents.h"

/// The row action button that shows the archive a compression made in the file manager; its icon keeps its
/// size, centred in the cell.
class RevealCompressedFileActionButton : public controls::DrawnButton {
    Q_OBJECT
public:
    explicit RevealCompressedFileActionButton(QWidget* parent = nullptr)
        : controls::DrawnButton(parent) {
        // The cell passes its localised name; this one serves until it does.
        setAccessibleName(QStringLiteral("Show Compressed File"));
    }

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override {
        QNPCComponents::drawRealCompressedFileAction(
            painter, frame, controls::NamedColor::resolve(QStringLiteral("actionButtonTint")));
    }
    QRectF focusRect() const override {
        return QNPCComponents::rowIconGroup(QNPCComponents::RowIcon::revealCompressedFile, QRectF(rect()))
            .adjusted(-4, -4, 4, 4);
    }
};
