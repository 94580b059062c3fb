/*
 * Drives the message toasts through showHUD, hideHUD and the QNMessageHUD controller, then
 * inspects the HUDNSView children they leave on a plain widget. Show and hide requests are queued,
 * so a test lets the event loop run with settle() before it looks for their effect. Fades take
 * real time and are awaited with qWaitFor instead. A QApplication must exist before the fixture is
 * built, because its QWidget member needs one.
 */
#include "app/Controls/NamedColor.h"
#include "app/Controls/QNMessageHUD.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Searches one level deep, so a toast on a nested widget does not count for its ancestors. The
// list follows child order, which the stacking test relies on.
QList<HUDNSView*> toasts(const QWidget& view) {
    return view.findChildren<HUDNSView*>(Qt::FindDirectChildrenOnly);
}

// A toast without the label gives a null string, which compares equal to an empty one, so compare
// only with non-empty texts.
QString textOf(HUDNSView* toast) {
    const auto* label = toast->findChild<QLabel*>(QStringLiteral("textView"));
    return label ? label->text() : QString();
}

// The second pass gives work that the first one posted its turn. Neither pass waits for timers, so
// a fade is still under way afterwards.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class ToastTest : public ::testing::Test {
protected:
    // A child counts as visible only while its parent is shown. The width of 800 puts the expected
    // centre at x = 400.
    void SetUp() override {
        view.resize(800, 400);
        view.show();
    }
    QWidget view;
};

} // namespace

TEST(HudType, OnlyRawValuesZeroToTwoMakeAType) {
    EXPECT_EQ(hudTypeFromRawValue(0), HudType::Info);
    EXPECT_EQ(hudTypeFromRawValue(1), HudType::Warning);
    EXPECT_EQ(hudTypeFromRawValue(2), HudType::Error);
    EXPECT_FALSE(hudTypeFromRawValue(3));
    EXPECT_FALSE(hudTypeFromRawValue(-1));
}

TEST_F(ToastTest, ShowsAtTheTopCentreWithTheIconAndColourOfItsType) {
    showHUD(&view, QStringLiteral("Nothing to compress"), HudType::Warning, true);
    EXPECT_TRUE(toasts(view).isEmpty()) << "the work is queued, also on the main thread";
    settle();
    ASSERT_EQ(toasts(view).size(), 1);
    HUDNSView* toast = toasts(view).first();
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(textOf(toast), QStringLiteral("Nothing to compress"));
    EXPECT_GE(toast->width(), 500);
    EXPECT_GE(toast->height(), 50);
    EXPECT_EQ(toast->y(), 0);
    // QRect::center() rounds down: a toast 500 wide at x = 150 reports 399, hence the tolerance of
    // 1.
    EXPECT_NEAR(toast->geometry().center().x(), 400, 1);
    const auto* icon = toast->findChild<QLabel*>(QStringLiteral("iconImageView"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull()) << "hud_warning is in the bundle";
    EXPECT_EQ(toast->backgroundColor(), controls::NamedColor::resolve(QStringLiteral("hudColorWarning")));
    EXPECT_LT(toast->alpha(), 1) << "fading in";
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast->alpha() == 1; }, 2000));

    // A receiver narrower than the toast: still centred, overhanging both sides alike.
    view.resize(300, 400);
    settle();
    // With a width of 500 the toast lies at x = 150 - 250 = -100, so it is not clamped to the left
    // edge.
    EXPECT_EQ(toast->x() + toast->width() / 2, 150);
    EXPECT_LT(toast->x(), 0);
}

TEST_F(ToastTest, ASecondToastLiesOverTheFirst) {
    showHUD(&view, QStringLiteral("first"), HudType::Info, true);
    showHUD(&view, QStringLiteral("second"), HudType::Error, true);
    settle();
    const QList<HUDNSView*> shown = toasts(view);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(textOf(shown.at(0)), QStringLiteral("first"));
    EXPECT_EQ(textOf(shown.at(1)), QStringLiteral("second")) << "later children lie above";
    EXPECT_EQ(shown.at(0)->geometry().topLeft(), shown.at(1)->geometry().topLeft());
}

TEST_F(ToastTest, HideThenShowFromAnotherThreadReplacesTheToast) {
    showHUD(&view, QStringLiteral("old"), HudType::Info, true);
    settle();
    // Both requests must run on the view's thread in the order they were made; the other way
    // round, the hide would take the new toast too. join() blocks the main thread, so a call that
    // waited for that thread would hang here.
    std::thread worker([this] {
        hideHUD(&view);
        showHUD(&view, QStringLiteral("new"), HudType::Error, true);
    });
    worker.join();
    settle();
    const QList<HUDNSView*> shown = toasts(view);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(textOf(shown.first()), QStringLiteral("new"));
}

TEST_F(ToastTest, HideRemovesOnlyTheViewsOwnToastsAtOnce) {
    hideHUD(&view); // nothing to hide: nothing happens
    settle();
    auto* inner = new QWidget(&view);
    inner->resize(600, 100);
    inner->show();
    // A plain child without a toast shows that hiding picks children by kind and does not clear
    // the view.
    auto* other = new QWidget(&view);
    showHUD(&view, QStringLiteral("outer"), HudType::Info, false);
    showHUD(inner, QStringLiteral("inner"), HudType::Info, false);
    settle();
    // The inner toast is a grandchild of view and so is not counted.
    ASSERT_EQ(toasts(view).size(), 1);
    hideHUD(&view);
    settle();
    EXPECT_TRUE(toasts(view).isEmpty()) << "gone without a fade";
    EXPECT_EQ(toasts(*inner).size(), 1) << "a toast deeper in the tree stays";
    EXPECT_EQ(other->parentWidget(), &view) << "other children stay";
}

TEST_F(ToastTest, FadesOutByItselfOnlyWhenAsked) {
    // The test never deletes the controllers: each goes away with its view, so brief must not be
    // used once its toast may have gone.
    auto* lasting = new QNMessageHUD;
    lasting->setText(QStringLiteral("stays"));
    lasting->present(&view);
    EXPECT_EQ(QNMessageHUD().disappearTime(), std::chrono::milliseconds(3000));

    auto* brief = new QNMessageHUD;
    brief->setText(QStringLiteral("goes"));
    brief->setAutoDisappear(true);
    brief->setDisappearTime(std::chrono::milliseconds(100));
    brief->present(&view);
    ASSERT_EQ(toasts(view).size(), 2);
    // Fade in (0.5 s), the delay, the fade out (0.5 s), then the view is removed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return toasts(view).size() == 1; }, 3000));
    EXPECT_EQ(textOf(toasts(view).first()), QStringLiteral("stays"));

    // Must be taken before close(), while the controller is surely alive; it turns null on
    // deletion, where the raw pointer would dangle.
    QPointer<QNMessageHUD> controller(lasting);
    lasting->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return toasts(view).isEmpty(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.isNull(); }, 1000))
        << "the controller goes with its view";
}
