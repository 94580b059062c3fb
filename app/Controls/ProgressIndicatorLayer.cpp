/*
 * Runs a spinner from one timer: while it is started, a tick every 75 ms moves the fin ring on,
 * the ring's change signal schedules a repaint, and painting hands the ring the whole widget area
 * and the current colour.
 */
#include "app/Controls/ProgressIndicatorLayer.h"

#include <QPainter>

namespace {
// Twelve fins lit one per 75 ms step make a full turn in 900 ms.
constexpr int kFins = 12;
constexpr qreal kFadeDownOpacity = 0.15;
constexpr int kStepMilliseconds = 75;
} // namespace

ProgressIndicatorLayer::ProgressIndicatorLayer(const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_fins(kFins, kFadeDownOpacity) {
    m_animationTimer.setInterval(kStepMilliseconds);
    connect(&m_animationTimer, &QTimer::timeout, this, &ProgressIndicatorLayer::advancePosition);
    connect(&m_fins, &controls::FinRing::changed, this, qOverload<>(&QWidget::update));
    // Clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressIndicatorLayer::startAnimation() {
    m_isRunning = true;
    m_animationTimer.start();
}

void ProgressIndicatorLayer::stopAnimation() {
    m_isRunning = false;
    m_animationTimer.stop();
    m_fins.reset();
    update();
}

void ProgressIndicatorLayer::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ProgressIndicatorLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_fins.paint(painter, QRectF(rect()), m_color);
}
