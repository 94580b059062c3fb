/*
 * Keeps the title colour in the button's own palette, as the ButtonText role.
 */
#include "app/Controls/QNInlineButton.h"

QNInlineButton::QNInlineButton(QWidget* parent)
    : QPushButton(parent) {
    setTitleColor(Qt::white);
}

QColor QNInlineButton::titleColor() const {
    return palette().color(QPalette::ButtonText);
}

void QNInlineButton::setTitleColor(const QColor& color) {
    QPalette colours = palette();
    // The Disabled group is left alone, so a disabled button keeps its usual title colour.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::ButtonText, color);
    setPalette(colours);
}
