#pragma once

#include "app/Controls/FinRing.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

/// The spinner of the progress HUD: a ring of fins that light one after another while it
/// runs.
class ProgressIndicatorLayer : public QWidget {
    Q_OBJECT
public:
    explicit ProgressIndicatorLayer(const QColor& color, QWidget* parent = nullptr);

    bool isRunning() const { return m_isRunning; }
    void startAnimation();
    void stopAnimation();

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    int fposition() const { return m_fins.position(); }
    int numFins() const { return m_fins.numFins(); }
    qreal fadeDownOpacity() const { return m_fins.fadeDownOpacity(); }

    QSize sizeHint() const override { return {60, 60}; }

public Q_SLOTS:
    /// Lights the next fin; the animation timer calls it.
    void advancePosition() { m_fins.advance(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isRunning = false;
    QColor m_color;
    QTimer m_animationTimer;
    controls::FinRing m_fins;
};
