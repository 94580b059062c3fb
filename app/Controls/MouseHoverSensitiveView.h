#pragma once

#include <QWidget>

/// A view that knows whether the mouse is over it while its window is the active one; it
/// draws nothing of its own.
class MouseHoverSensitiveView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool isMoseHovering READ isMoseHovering WRITE setIsMoseHovering)
public:
    explicit MouseHoverSensitiveView(QWidget* parent = nullptr)
        : QWidget(parent) {}

    bool isMoseHovering() const { return m_isMoseHovering; }
    void setIsMoseHovering(bool hovering);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_isMoseHovering = false;
};
