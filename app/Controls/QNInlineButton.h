#pragma once

#include <QPushButton>

/// A platform-drawn button whose title colour is set by its form; white until then.
class QNInlineButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor)
public:
    explicit QNInlineButton(QWidget* parent = nullptr);

    QColor titleColor() const;
    void setTitleColor(const QColor& color);
};
