#include "app/Controls/Appearance.h"

#include "app/Common/Support/QNUtil.h"
#include "app/Controls/NamedColor.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>
#include <QStyleOption>

void applyDesktopAppearance(QApplication& application) {
    const QPalette current = QApplication::palette();
    const bool paletteIsDark =
        current.color(QPalette::Window).lightness() < current.color(QPalette::WindowText).lightness();
    if (paletteIsDark || !QNUtil::isDarkMode())
        return;
    controls::useDarkAppearance(application);
}

namespace controls {

void useDarkAppearance(QApplication& application) {
    // Fusion draws every standard widget from the palette alone.
    application.setStyle(new DarkFusionStyle);
    QApplication::setPalette(darkPalette());
}

DarkFusionStyle::DarkFusionStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void DarkFusionStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool box = element == PE_IndicatorCheckBox || element == PE_IndicatorItemViewItemCheck;
    if (!box && element != PE_IndicatorRadioButton)
        return;
    const bool focused = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    if (focused)
        return; // Fusion's focus edge is drawn in the highlight colour, which shows
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, !box);
    QColor edge = option->palette.color(QPalette::Mid).lighter(170);
    if (!(option->state & State_Enabled))
        edge = option->palette.color(QPalette::Mid);
    painter->setPen(QPen(edge, 1));
    painter->setBrush(Qt::NoBrush);
    const QRectF rect = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (box)
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    else
        painter->drawEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter->restore();
}

} // namespace controls
