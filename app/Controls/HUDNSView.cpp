/*
 * Fills one rounded rectangle with the stored colour and leaves opacity to the shared alpha
 * helpers, so colour and fading stay independent.
 */
#include "app/Controls/HUDNSView.h"

#include "app/Controls/WidgetAlpha.h"

#include <QPainter>
#include <QPainterPath>

void HUDNSView::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    update();
}

void HUDNSView::paintEvent(QPaintEvent*) {
    if (!m_backgroundColor.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(panel, m_backgroundColor);
}

qreal HUDNSView::alpha() const {
    return controls::widgetAlpha(this);
}

// Writes the `alpha` property, which lets an animation drive it by name.
void HUDNSView::setAlpha(qreal alpha) {
    controls::setWidgetAlpha(this, alpha);
}
