/*
 * Checks how a label shortens text, where a new window is placed and how visible unchecked
 * indicators are in the dark style. The label is judged by comparing its rendered image with that
 * of a plain QLabel, the window by its geometry against the screen's available area, and the style
 * by the grey levels of an indicator painted into an image. The tests share no state.
 */
#include "app/Controls/Appearance.h"
#include "app/Controls/ElidingLabel.h"
#include "app/Controls/NamedColor.h"
#include "app/Controls/QNCancellableProgressView.h"
#include "app/Controls/WindowPlacement.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QImage grab(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

} // namespace

TEST(ElidingLabel, TextTooWideForTheCellEndsInAnEllipsis) {
    // A row's status cell is narrow; a count of items used to be cut off mid-letter there.
    QNCancellableProgressView cell;
    cell.resize(150, 52);
    cell.secondaryTextField()->setText(QStringLiteral("1234 of 5678 items extracted from the archive"));
    cell.show();
    QApplication::processEvents();
    auto* label = qobject_cast<ElidingLabel*>(cell.secondaryTextField());
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->geometry().right(), cell.width());
    EXPECT_TRUE(label->isElided());

    // The 90 is both the label's width and the width given to elidedText, and has to stay the same
    // in both for the images to match.
    ElidingLabel narrow(QStringLiteral("1234 of 5678 items extracted from the archive"));
    narrow.resize(90, 20);
    QLabel expected(narrow.fontMetrics().elidedText(narrow.text(), Qt::ElideRight, 90));
    expected.resize(narrow.size());
    EXPECT_EQ(grab(narrow), grab(expected));

    // Text that fits is drawn as a plain label draws it.
    narrow.setText(QStringLiteral("4%"));
    expected.setText(QStringLiteral("4%"));
    EXPECT_FALSE(narrow.isElided());
    EXPECT_EQ(grab(narrow), grab(expected));
}

TEST(WindowPlacement, ANewWindowOpensWhollyOnTheScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    // The first window hangs over the lower right corner. The second, moved 500 up and left but
    // only 400 by 300, lies wholly outside the area. The third is 200 larger each way, so moving
    // it is not enough and it has to shrink.
    const struct {
        QPoint at;
        QSize size;
    } cases[] = {{area.bottomRight() - QPoint(10, 10), {400, 300}},
                 {area.topLeft() - QPoint(500, 500), {400, 300}},
                 {area.topLeft(), area.size() + QSize(200, 200)}};
    for (const auto& c : cases) {
        QWidget window;
        window.move(c.at);
        window.resize(c.size);
        controls::placeNewWindow(&window);
        EXPECT_TRUE(area.contains(QRect(window.pos(), window.size()))) << c.at.x() << "," << c.at.y();
    }

    // A window the user has seen keeps its place.
    QWidget shown;
    shown.resize(200, 100);
    shown.show();
    shown.move(area.topLeft() + QPoint(5, 7));
    // The position is read back because the window system may not put the window exactly where it
    // was asked to.
    const QPoint kept = shown.pos();
    controls::placeNewWindow(&shown);
    EXPECT_EQ(shown.pos(), kept);
}

TEST(DarkFusionStyle, AnUncheckedBoxAndRadioButtonShowTheirEdgeOnTheDarkPalette) {
    // Fusion alone draws the edge within a few levels of the field, so the box cannot be seen.
    controls::DarkFusionStyle style;
    const QPalette dark = controls::darkPalette();
    for (const QStyle::PrimitiveElement element :
         {QStyle::PE_IndicatorCheckBox, QStyle::PE_IndicatorRadioButton}) {
        QStyleOptionButton option;
        option.rect = QRect(2, 2, 14, 14);
        option.palette = dark;
        option.state = QStyle::State_Enabled | QStyle::State_Off;
        QImage image(18, 18, QImage::Format_ARGB32);
        image.fill(dark.color(QPalette::Window));
        {
            // The block ends the painter before the pixels are read.
            QPainter painter(&image);
            style.drawPrimitive(element, &option, &painter);
        }
        const int field = qGray(image.pixel(9, 9));
        int brightestEdge = 0;
        for (int x = 2; x < 16; ++x)
            brightestEdge = std::max({brightestEdge, qGray(image.pixel(x, 2)), qGray(image.pixel(x, 3))});
        for (int y = 2; y < 16; ++y)
            brightestEdge = std::max({brightestEdge, qGray(image.pixel(2, y)), qGray(image.pixel(3, y))});
        // The difference keeps its sign: an edge darker than the field fails however strong its
        // contrast. One bright pixel in the two outer rows or columns is enough, which suits the
        // circle of the radio button as well.
        EXPECT_GT(brightestEdge - field, 40) << "element " << int(element);
    }
}
