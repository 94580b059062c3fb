#pragma once

#include "app/Controls/NamedColor.h"

#include <QWidget>
#include <optional>

/// A view that paints only its background, resolving its colour against the appearance at
/// every repaint, so it follows a switch between light and dark at once. No colour, no
/// background.
class DarkAwareView : public QWidget {
    Q_OBJECT
    /// For forms: the name of a bundle colour.
    Q_PROPERTY(QString bgColorName READ bgColorName WRITE setBgColorName)
public:
    explicit DarkAwareView(QWidget* parent = nullptr)
        : QWidget(parent) {}

    const std::optional<controls::NamedColor>& bgColor() const { return m_bgColor; }
    void setBgColor(std::optional<controls::NamedColor> color);

    QString bgColorName() const { return m_bgColorName; }
    void setBgColorName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<controls::NamedColor> m_bgColor;
    QString m_bgColorName;
};
