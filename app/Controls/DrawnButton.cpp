#include "app/Controls/DrawnButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace controls {

DrawnButton::DrawnButton(QWidget* parent)
    : QAbstractButton(parent) {
    // Tab reaches the button; a click does not take focus from the field the user is in.
    setFocusPolicy(Qt::TabFocus);
}

QSize DrawnButton::sizeHint() const {
    return {68, 45};
}

QRectF DrawnButton::focusRect() const {
    return QRectF(rect());
}

void DrawnButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawButton(painter, QRectF(rect()));
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen ring(palette().color(QPalette::Highlight), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(focusRect().adjusted(1, 1, -1, -1), 4, 4);
    }
}

void DrawnButton::keyPressEvent(QKeyEvent* event) {
    // As the desktop's own buttons do, Return and Enter press a focused button too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace controls
