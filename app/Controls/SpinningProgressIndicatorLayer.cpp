/*
 * Shows activity or progress in one widget, with paintEvent() choosing the form from
 * m_isDeterminate. In the indeterminate form the timer advances the fin ring, whose change signal
 * asks for a repaint; in the determinate form the value and maximum set the size of the pie.
 * Switching forms neither starts nor stops the timer.
 */
#include "app/Controls/SpinningProgressIndicatorLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr int kFins = 12;
constexpr qreal kFadeDownOpacity = 0.15;
// Twelve steps of 75 ms take the ring round once in 900 ms.
constexpr int kStepMilliseconds = 75;
} // namespace

SpinningProgressIndicatorLayer::SpinningProgressIndicatorLayer(QWidget* parent)
    : QWidget(parent)
    , m_fins(kFins, kFadeDownOpacity) {
    m_animationTimer.setInterval(kStepMilliseconds);
    connect(&m_animationTimer, &QTimer::timeout, this, &SpinningProgressIndicatorLayer::advancePosition);
    connect(&m_fins, &controls::FinRing::changed, this, qOverload<>(&QWidget::update));
}

SpinningProgressIndicatorLayer::DeterminateGeometry
SpinningProgressIndicatorLayer::determinateGeometry(qreal side) {
    // For a side of 32 the line is 1.32 wide, the circle's radius about 14.61 and the pie's about
    // 11.97. Half the line lies outside the radius, reaching about 15.27, so the stroke stays
    // within the 16 available.
    const qreal lineWidth = 0.01 * side + 1;
    const qreal circle = (side - lineWidth) / 2.1;
    return {lineWidth, circle, circle - 2 * lineWidth};
}

void SpinningProgressIndicatorLayer::startAnimation() {
    m_isRunning = true;
    m_animationTimer.start();
}

void SpinningProgressIndicatorLayer::stopAnimation() {
    m_isRunning = false;
    m_animationTimer.stop();
    // The ring goes back to its resting state, so a later start does not resume halfway round.
    m_fins.reset();
    update();
}

void SpinningProgressIndicatorLayer::setDeterminate(bool determinate) {
    m_isDeterminate = determinate;
    update();
}

void SpinningProgressIndicatorLayer::setMaxValue(double maxValue) {
    m_maxValue = maxValue;
    update();
}

void SpinningProgressIndicatorLayer::setDoubleValue(double value) {
    m_doubleValue = value;
    update();
}

void SpinningProgressIndicatorLayer::setForeColor(std::optional<QColor> color) {
    m_foreColor = color;
    update();
}

QColor SpinningProgressIndicatorLayer::drawingColor() const {
    return m_foreColor.value_or(palette().color(QPalette::WindowText));
}

void SpinningProgressIndicatorLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds(rect());
    if (!m_isDeterminate) {
        m_fins.paint(painter, bounds, drawingColor());
        return;
    }
    const qreal side = std::min(bounds.width(), bounds.height());
    const DeterminateGeometry g = determinateGeometry(side);
    const QPointF centre = bounds.center();
    const QColor colour = drawingColor();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, g.lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, g.circleRadius, g.circleRadius);
    // No maximum, no fraction: the pie stays empty rather than dividing by zero.
    const double fraction = m_maxValue > 0 && std::isfinite(m_doubleValue)
                                ? std::clamp(m_doubleValue / m_maxValue, 0.0, 1.0)
                                : 0.0;
    if (m_doubleValue > 0 && fraction > 0) {
        QPainterPath pie;
        pie.moveTo(centre);
        // Qt counts angles anticlockwise from three o'clock, so 90 is the top and a negative sweep
        // runs clockwise. A value of 25 out of 100 sweeps -90 degrees and ends at three o'clock.
        pie.arcTo(
            QRectF(centre.x() - g.pieRadius, centre.y() - g.pieRadius, 2 * g.pieRadius, 2 * g.pieRadius), 90,
            -360.0 * fraction);
        pie.closeSubpath();
        painter.fillPath(pie, colour);
    }
}
