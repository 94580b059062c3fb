#pragma once

// The screenshot programs draw each window as a desktop shows it: light in Fusion with its own
// palette, dark in the application's dark appearance, whose style differs from plain Fusion.
#include "app/Controls/Appearance.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

inline void useSheetAppearance(bool dark) {
    if (dark) {
        controls::useDarkAppearance(*static_cast<QApplication*>(QCoreApplication::instance()));
        return;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
}
