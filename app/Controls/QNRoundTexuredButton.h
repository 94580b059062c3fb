#pragma once

#include "app/Controls/DrawnButton.h"

#include <QColor>

/// A flat button with rounded corners and a centred title, in colours set by its form
/// (grey with a white title unless set).
class QNRoundTexuredButton : public controls::DrawnButton {
    Q_OBJECT
    Q_PROPERTY(QColor bgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor)
public:
    explicit QNRoundTexuredButton(QWidget* parent = nullptr);

    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor& color);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void drawButton(QPainter& painter, const QRectF& frame) override;

private:
    QColor m_bgColor;
    QColor m_titleColor;
};
