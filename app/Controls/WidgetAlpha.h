#pragma once

#include <QtGlobal>

class QWidget;

/// A widget's overall opacity, for fading. Fully opaque widgets carry no effect, so they
/// are painted directly and stay sharp at any scale.
namespace controls {

qreal widgetAlpha(const QWidget* widget);
void setWidgetAlpha(QWidget* widget, qreal alpha);

} // namespace controls
