/*
 * Derives the drawn labels' font and sizes from the application's font, with lower bounds that
 * keep each size usable.
 */
#include "app/Controls/ControlFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <cmath>

namespace controls {

QFont labelFont(int pixelSize) {
    static const bool hasAvenir = QFontDatabase::hasFamily(QStringLiteral("Avenir Next"));
    QFont font = hasAvenir ? QFont(QStringLiteral("Avenir Next")) : QGuiApplication::font();
    font.setWeight(QFont::Medium);
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

int systemFontSize() {
    return std::max(9, QFontInfo(QGuiApplication::font()).pixelSize());
}

int labelFontSize() {
    // A system size of 13 gives 10; 11 gives 8.46, rounded to 8 and raised to 9.
    return std::max(9, static_cast<int>(std::lround(systemFontSize() * 10.0 / 13.0)));
}

} // namespace controls
