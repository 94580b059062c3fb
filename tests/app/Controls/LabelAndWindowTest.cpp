#include "app/Controls/ElidingLabel.h"
#include "app/Controls/QNCancellableProgressView.h"
#include "app/Controls/WindowPlacement.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QWidget>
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
    const QPoint kept = shown.pos();
    controls::placeNewWindow(&shown);
    EXPECT_EQ(shown.pos(), kept);
}
