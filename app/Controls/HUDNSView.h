#pragma once

#include <QColor>
#include <QWidget>

/// The root view of a toast. `hideHUD()` finds toasts by this class; it also paints the
/// toast's rounded panel in the colour of its type.
class HUDNSView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal alpha READ alpha WRITE setAlpha)
public:
    explicit HUDNSView(QWidget* parent = nullptr)
        : QWidget(parent) {}

    /// An invalid colour paints no panel.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    /// The toast's opacity while it fades.
    qreal alpha() const;
    void setAlpha(qreal alpha);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
};
