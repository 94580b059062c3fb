#pragma once

#include <QAbstractButton>

namespace controls {

/// A real button whose whole look is one drawing: it takes focus from the keyboard, is
/// activated with Space, Return or Enter, shows a focus ring while it has focus, and names
/// itself to assistive technology by its text.
class DrawnButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit DrawnButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    /// Paints the button into `frame`, always the widget's whole rectangle: the painter is
    /// clipped to the area being repainted, so a partial repaint draws the same pixels there
    /// as a full one.
    virtual void drawButton(QPainter& painter, const QRectF& frame) = 0;
    /// Where the focus ring is drawn; the whole rectangle unless a drawing is smaller.
    virtual QRectF focusRect() const;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace controls
