/*
 * Checks where a popover lands, first as plain geometry and then with real widgets on a session
 * that has no tray. The geometry test hands a size, an optional anchor and the free area to a
 * static function, so it needs no window. The second test passes on whatever anchor the hidden
 * item gives and checks the shown window against the primary screen.
 */
#include "platform/widgets/StatusItem.h"

#include "platform/widgets/Popover.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using platform::Popover;
using platform::StatusItem;

TEST(Popover, PlacementStaysInsideTheFreeArea) {
    const QRect screen(0, 30, 1920, 1050); // a top bar of 30 points
    const QSize size(382, 153);
    struct Case {
        const char* what;
        std::optional<QRect> anchor;
        QPoint topLeft;
    };
    // Centred cases follow QRect::center(): (900 + 929) / 2 = 914, less half of 382, gives 723.
    // For the item at x 1900, centring would give 1909 - 191 = 1718 and run past 1920, so the left
    // edge becomes 1532.
    const Case cases[] = {
        {"below an item in the middle of a top bar", QRect(900, 0, 30, 30), QPoint(914 - 191, 36)},
        {"pushed left at the right edge", QRect(1900, 0, 20, 30), QPoint(1920 - 6 - 382, 36)},
        {"pushed right at the left edge", QRect(0, 0, 20, 30), QPoint(6, 36)},
        {"above an item in a bottom panel", QRect(900, 1050, 30, 30), QPoint(914 - 191, 1050 - 6 - 153)},
        {"no tray: the top-right corner", std::nullopt, QPoint(1920 - 6 - 382, 36)},
    };
    for (const Case& c : cases) {
        const QRect placed = Popover::placement(size, c.anchor, screen);
        EXPECT_EQ(placed.topLeft(), c.topLeft) << c.what;
        EXPECT_EQ(placed.size(), size) << c.what;
        EXPECT_TRUE(screen.contains(placed)) << c.what;
    }
}

TEST(StatusItem, WithoutATrayThePopoverStillShowsAtTheCorner) {
    ASSERT_FALSE(StatusItem::trayAvailable()) << "the private session has no tray";
    StatusItem item(QIcon{});
    item.setVisible(true);
    EXPECT_FALSE(item.isVisible());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    Popover popover;
    auto* first = new QLabel(QStringLiteral("first"));
    popover.setContent(first);
    // A QPointer turns null when its object is destroyed, which shows the label's end without
    // touching freed memory.
    QPointer<QLabel> replaced = first;
    popover.setContent(new QLabel(QStringLiteral("second")));
    popover.showRelativeTo(item.anchorRect());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    EXPECT_TRUE(available.contains(popover.geometry()));
    EXPECT_LT(available.right() - popover.geometry().right(), 20);
    EXPECT_LT(popover.geometry().top() - available.top(), 40);
    // One turn of the event loop lets a deferred deletion happen before the check.
    QTest::qWait(0);
    EXPECT_TRUE(replaced.isNull()) << "the old content stays alive";
}
