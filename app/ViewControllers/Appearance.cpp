#include "app/ViewControllers/Appearance.h"

#include "app/Common/Support/QNUtil.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void applyDesktopAppearance(QApplication& application) {
    const QPalette current = QApplication::palette();
    const bool paletteIsDark =
        current.color(QPalette::Window).lightness() < current.color(QPalette::WindowText).lightness();
    if (paletteIsDark || !QNUtil::isDarkMode())
        return;
    // Fusion draws every standard widget from the palette alone.
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette dark;
    const QColor window(0x2A, 0x2D, 0x2F), base(0x1F, 0x21, 0x23), text(0xE6, 0xE8, 0xE9);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x97, 0x9E));
    dark.setColor(QPalette::Highlight, QColor(0x3A, 0x7F, 0xB3));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(0x6F, 0xB3, 0xE8));
    dark.setColor(QPalette::Mid, QColor(0x3A, 0x3F, 0x42));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6B, 0x74, 0x79));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6B, 0x74, 0x79));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6B, 0x74, 0x79));
    QApplication::setPalette(dark);
}
