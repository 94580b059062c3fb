#pragma once

#include "app/Controls/FinRing.h"

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <optional>

/// An activity indicator in two forms: a ring of fins lit one after another while it runs
/// (indeterminate), or a circle with a pie growing clockwise from twelve o'clock with the
/// value (determinate).
class SpinningProgressIndicatorLayer : public QWidget {
    Q_OBJECT
public:
    explicit SpinningProgressIndicatorLayer(QWidget* parent = nullptr);

    /// The measures of the determinate form in a square of side `side`.
    struct DeterminateGeometry {
        qreal lineWidth;
        qreal circleRadius;
        qreal pieRadius;
    };
    static DeterminateGeometry determinateGeometry(qreal side);

    bool isRunning() const { return m_isRunning; }
    void startAnimation();
    void stopAnimation();

    bool isDeterminate() const { return m_isDeterminate; }
    void setDeterminate(bool determinate);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double maxValue);
    double doubleValue() const { return m_doubleValue; }
    void setDoubleValue(double value);

    /// The colour of the fins and of the determinate form; the palette's text colour when
    /// none is set.
    std::optional<QColor> foreColor() const { return m_foreColor; }
    void setForeColor(std::optional<QColor> color);

    int fposition() const { return m_fins.position(); }
    int numFins() const { return m_fins.numFins(); }
    qreal fadeDownOpacity() const { return m_fins.fadeDownOpacity(); }
    qreal finOpacity(int fin) const { return m_fins.opacity(fin); }

    QSize sizeHint() const override { return {32, 32}; }

public Q_SLOTS:
    /// Lights the next fin; the animation timer calls it.
    void advancePosition() { m_fins.advance(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor drawingColor() const;

    bool m_isRunning = false;
    bool m_isDeterminate = false;
    double m_maxValue = 100;
    double m_doubleValue = 0;
    QTimer m_animationTimer;
    std::optional<QColor> m_foreColor;
    controls::FinRing m_fins;
};
