/*
 * Switches the application to the Fusion style and a dark palette when dark is asked for but the
 * current palette is still light.
 */
#include "app/ViewControllers/Appearance.h"

#include "app/Common/Support/QNUtil.h"
#include "app/Controls/NamedColor.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void applyDesktopAppearance(QApplication& application) {
    const QPalette current = QApplication::palette();
    // Dark means a background less light than its text; equal lightness counts as light.
    const bool paletteIsDark =
        current.color(QPalette::Window).lightness() < current.color(QPalette::WindowText).lightness();
    if (paletteIsDark || !QNUtil::isDarkMode())
        return;
    // Fusion draws every standard widget from the palette alone.
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(controls::darkPalette());
}
