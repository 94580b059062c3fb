#pragma once

#include "app/Controls/DrawnButton.h"

#include <QColor>

/// The base of the drawn toolbar buttons and of the drop target: it keeps the label they
/// draw and whether the mouse is over the button, which they draw as the highlighted look.
/// Hovering counts only while the button's window is the active one.
class MouseHoverSensitiveButton : public controls::DrawnButton {
    Q_OBJECT
    Q_PROPERTY(QString buttonTitle READ buttonTitle WRITE setButtonTitle)
    Q_PROPERTY(bool isMoseHovering READ isMoseHovering WRITE setIsMoseHovering)
public:
    explicit MouseHoverSensitiveButton(QWidget* parent = nullptr);

    /// The label; it is also the button's text, and so its accessible name.
    QString buttonTitle() const { return text(); }
    void setButtonTitle(const QString& title) { setText(title); }

    bool isMoseHovering() const { return m_isMoseHovering; }
    /// Callers clear it, for instance after the button's action moved the mouse elsewhere.
    void setIsMoseHovering(bool hovering);

protected:
    /// The toolbar's named colours, resolved for the current appearance.
    struct ToolbarColors {
        QColor bgNormal, bgHighlighted, text;
    };
    static ToolbarColors toolbarColors();

    void drawButton(QPainter&, const QRectF&) override {}
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_isMoseHovering = false;
};
