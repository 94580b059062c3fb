#pragma once

#include "app/Controls/QNPCComponents.h"

#include <QPainter>
#include <QWidget>

/// The cell view of a row whose operation waits in the queue: a clock, centred.
class PendingOperationView : public QWidget {
    Q_OBJECT
public:
    explicit PendingOperationView(QWidget* parent = nullptr)
        : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QNPCComponents::drawPendingOperationAction(painter, QRectF(rect()));
    }
};
