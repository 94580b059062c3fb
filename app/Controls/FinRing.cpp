/*
 * Computes where the fins of a spinner lie, keeps one opacity and one fade animation for each fin,
 * and paints them by turning a single rectangle about the centre. Each animation writes its fin's
 * opacity and emits changed(), so an owner needs only to repaint on that signal.
 */
#include "app/Controls/FinRing.h"

#include <QPainterPath>
#include <QVariantAnimation>

namespace controls {

namespace {
// What a faded fin takes to reach its resting opacity.
constexpr int kFadeMilliseconds = 250;
} // namespace

FinGeometry finGeometry(const QSizeF& bounds) {
    const qreal s = std::min(bounds.width(), bounds.height());
    FinGeometry g;
    g.finSize = {0.095 * s, 0.3 * s};
    g.cornerRadius = g.finSize.width() / 2;
    // With s = 100 the fin is 30 long and the anchor is 70 * -0.9 / 100 = -0.63. The constant
    // stands in for an empty size, where the division would be 0 / 0.
    g.anchorPoint = {0.5, s > 0 ? ((s - 0.3 * s) * -0.9) / s : -0.63};
    g.position = {bounds.width() * 0.5, bounds.height() * 0.5};
    return g;
}

// The position starts on the last fin so that the first advance() lights fin 0: with 12 fins, (11
// + 1) % 12 = 0.
FinRing::FinRing(int numFins, qreal fadeDownOpacity, QObject* parent)
    : QObject(parent)
    , m_fadeDownOpacity(fadeDownOpacity)
    , m_position(std::max(0, numFins - 1)) {
    m_fins.reserve(size_t(std::max(0, numFins)));
    for (int i = 0; i < numFins; ++i) {
        auto* fade = new QVariantAnimation(this);
        fade->setDuration(kFadeMilliseconds);
        fade->setEndValue(fadeDownOpacity);
        // Captures the index, not a reference, because the fin is appended only after this
        // connection is made.
        connect(fade, &QVariantAnimation::valueChanged, this, [this, i](const QVariant& value) {
            m_fins[size_t(i)].opacity = value.toReal();
            Q_EMIT changed();
        });
        m_fins.push_back({fadeDownOpacity, fade});
    }
}

FinRing::~FinRing() = default;

void FinRing::advance() {
    if (m_fins.empty())
        return;
    m_position = (m_position + 1) % numFins();
    Fin& fin = m_fins[size_t(m_position)];
    // A fin may be lit again before its last fade has ended, so the fade restarts from full
    // opacity.
    fin.fade->stop();
    fin.opacity = 1;
    fin.fade->setStartValue(1.0);
    fin.fade->start();
    Q_EMIT changed();
}

void FinRing::reset() {
    for (Fin& fin : m_fins) {
        // Stopped first, or a running fade would overwrite the resting opacity.
        fin.fade->stop();
        fin.opacity = m_fadeDownOpacity;
    }
    Q_EMIT changed();
}

void FinRing::paint(QPainter& painter, const QRectF& bounds, const QColor& color) const {
    const FinGeometry g = finGeometry(bounds.size());
    const qreal w = g.finSize.width();
    const qreal h = g.finSize.height();
    // The anchor lies -anchorPoint.y lengths beyond the fin's inner end.
    const QRectF fin(-w * g.anchorPoint.x(), g.anchorPoint.y() * h - h, w, h);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < numFins(); ++i) {
        painter.save();
        painter.translate(bounds.topLeft() + g.position);
        painter.rotate(360.0 * i / numFins());
        QColor c = color;
        c.setAlphaF(float(color.alphaF() * m_fins[size_t(i)].opacity));
        painter.setBrush(c);
        painter.drawRoundedRect(fin, g.cornerRadius, g.cornerRadius);
        painter.restore();
    }
    painter.restore();
}

} // namespace controls
