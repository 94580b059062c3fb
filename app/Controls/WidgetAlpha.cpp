/*
 * Keeps a widget's opacity in its graphics effect, so a widget without an opacity effect reads as
 * 1.
 */
#include "app/Controls/WidgetAlpha.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace controls {

qreal widgetAlpha(const QWidget* widget) {
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void setWidgetAlpha(QWidget* widget, qreal alpha) {
    if (alpha >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        // The widget takes ownership of the new effect, and Qt deletes one of another kind that
        // was installed before.
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::max<qreal>(0, alpha));
}

} // namespace controls
