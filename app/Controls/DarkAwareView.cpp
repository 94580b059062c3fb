/*
 * Fills the widget with an optional colour that is resolved again at each paint; with none set, it
 * paints nothing.
 */
#include "app/Controls/DarkAwareView.h"

#include <QPainter>

void DarkAwareView::setBgColor(std::optional<controls::NamedColor> color) {
    m_bgColor = color;
    // A colour given directly has no name to report.
    m_bgColorName.clear();
    update();
}

void DarkAwareView::setBgColorName(const QString& name) {
    m_bgColor = controls::NamedColor::named(name);
    m_bgColorName = name;
    update();
}

void DarkAwareView::paintEvent(QPaintEvent*) {
    if (!m_bgColor)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_bgColor->resolved());
}
