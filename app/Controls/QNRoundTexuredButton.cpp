/*
 * Draws the button from two stored colours and the inherited text and font. The setters only
 * schedule a repaint, since a colour does not affect sizeHint().
 */
#include "app/Controls/QNRoundTexuredButton.h"

#include <QPainter>
#include <QPainterPath>

QNRoundTexuredButton::QNRoundTexuredButton(QWidget* parent)
    : controls::DrawnButton(parent)
    , m_bgColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f))
    , m_titleColor(Qt::white) {}

void QNRoundTexuredButton::setBgColor(const QColor& color) {
    m_bgColor = color;
    update();
}

void QNRoundTexuredButton::setTitleColor(const QColor& color) {
    m_titleColor = color;
    update();
}

QSize QNRoundTexuredButton::sizeHint() const {
    // Padding is added before the minimum applies: a title 100 wide and 16 high gives 124 by 28,
    // because 16 + 10 falls short of 28.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    return {std::max(80, text.width() + 24), std::max(28, text.height() + 10)};
}

void QNRoundTexuredButton::drawButton(QPainter& painter, const QRectF& frame) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A button that cannot be pressed must look it, whatever colours its form gave it.
    if (!isEnabled())
        painter.setOpacity(painter.opacity() * 0.4);
    QPainterPath path;
    path.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.fillPath(path, m_bgColor);
    painter.setPen(m_titleColor);
    painter.setFont(font());
    painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, text());
    // Gives the caller back its opacity, pen, font and render hints.
    painter.restore();
}
