#pragma once

#include <QProxyStyle>

class QApplication;

/// Follows the desktop's light or dark preference: when the portal asks for dark and the
/// platform's palette is light (no theme plug-in carried it over), the application takes a
/// dark palette of its own, so the drawn controls and the standard widgets agree.
void applyDesktopAppearance(QApplication& application);

namespace controls {

/// The application's dark appearance: the dark palette drawn by `DarkFusionStyle`.
void useDarkAppearance(QApplication& application);

/// The style of the dark palette: Fusion, whose check boxes and radio buttons take their edge
/// from a darkened window colour, which vanishes against a dark field. This one draws the edge
/// in the palette's mid colour.
class DarkFusionStyle : public QProxyStyle {
public:
    DarkFusionStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace controls
