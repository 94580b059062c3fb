/*
 * Checks a ring of fading fins, a progress layer that shows a pie or spins, and a HUD laid over a
 * host widget. Geometry is compared by number and the pie by pixels, while animated steps are
 * waited for with QTest::qWaitFor, which runs the event loop that timers and fades need, for up to
 * a second. The HUD tests share a fixture whose host is the HUD's parent and counts the clicks
 * that get through to it; Announcements counts what a HUD sends out.
 */
#include "app/Controls/FinRing.h"
#include "app/Controls/ProgressHUD.h"
#include "app/Controls/ProgressIndicatorLayer.h"
#include "app/Controls/SpinningProgressIndicatorLayer.h"
#include "platform/core/NotificationCenter.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage grab(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

/// Counts what one HUD announces on the process's notification centre.
class Announcements : public QObject {
public:
    explicit Announcements(const ProgressHUD* hud) {
        for (const QString& name :
             {ProgressHUD::willDisappearNotification, ProgressHUD::didDisappearNotification,
              ProgressHUD::didReceiveMouseDownEventNotification})
            platform::NotificationCenter::defaultCenter().addObserver(
                name, hud, this, [this](const platform::Notification& note) { ++m_counts[note.name]; });
    }
    int willDisappear() const { return m_counts.value(ProgressHUD::willDisappearNotification); }
    int didDisappear() const { return m_counts.value(ProgressHUD::didDisappearNotification); }
    int mouseDown() const { return m_counts.value(ProgressHUD::didReceiveMouseDownEventNotification); }

private:
    // Keyed by notification name. A name not heard yet has no entry, and value() then gives 0.
    QHash<QString, int> m_counts;
};

/// A parent that records the clicks that reach it.
class ClickCounter : public QWidget {
public:
    int clicks = 0;

protected:
    // QWidget's own handler would ignore the press; not calling it leaves the event accepted, so
    // it goes no further up.
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

} // namespace

TEST(FinRing, FinsStandOffTheCentreOfTheSmallerSide) {
    const controls::FinGeometry g = controls::finGeometry({40, 20});
    // The sizes follow the smaller side, 20: 0.095 * 20 = 1.9 and 0.3 * 20 = 6, and the corner
    // radius is half the fin's width. The anchor is in units of the fin, so -0.63 holds the fin
    // 0.63 * 6 = 3.78 away from the centre.
    EXPECT_DOUBLE_EQ(g.finSize.width(), 1.9);
    EXPECT_DOUBLE_EQ(g.finSize.height(), 6);
    EXPECT_DOUBLE_EQ(g.cornerRadius, 0.95);
    EXPECT_DOUBLE_EQ(g.anchorPoint.x(), 0.5);
    EXPECT_NEAR(g.anchorPoint.y(), -0.63, 1e-12);
    EXPECT_EQ(g.position, QPointF(20, 10));
}

TEST(FinRing, AdvancingLightsTheNextFinAndWrapsAfterTheLast) {
    controls::FinRing ring(4, 0.2);
    // Starting on the last fin makes the first advance() light fin 0.
    EXPECT_EQ(ring.position(), 3);
    ring.advance();
    EXPECT_EQ(ring.position(), 0) << "the fin after the last is the first";
    EXPECT_DOUBLE_EQ(ring.opacity(0), 1.0);
    EXPECT_DOUBLE_EQ(ring.opacity(1), 0.2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(ring.opacity(0), 0.2); }, 1000))
        << ring.opacity(0);
    for (int i = 0; i < 4; ++i)
        ring.advance();
    EXPECT_EQ(ring.position(), 0);

    controls::FinRing empty(0, 0.2);
    empty.advance(); // nothing to light, nothing to break
    EXPECT_EQ(empty.numFins(), 0);
}

TEST(SpinningProgressIndicatorLayer, DeterminateMeasuresFollowTheSmallerSide) {
    const auto g = SpinningProgressIndicatorLayer::determinateGeometry(100);
    EXPECT_DOUBLE_EQ(g.lineWidth, 2);
    EXPECT_NEAR(g.circleRadius, 46.67, 0.01);
    EXPECT_NEAR(g.pieRadius, 42.67, 0.01);
}

TEST(SpinningProgressIndicatorLayer, PieGrowsClockwiseFromTwelveOClock) {
    SpinningProgressIndicatorLayer layer;
    layer.resize(100, 100);
    layer.setForeColor(QColor(Qt::black));
    layer.setDeterminate(true);
    // Points on the pie's radius 30 out from the centre, by clock position.
    auto at = [](const QImage& image, qreal degreesClockwiseFromTwelve) {
        // Zero degrees is straight up and y grows downwards, hence sine for x and minus cosine for
        // y: 30 degrees gives about (65, 24).
        const qreal a = qDegreesToRadians(degreesClockwiseFromTwelve);
        return QColor(image.pixel(int(50 + 30 * std::sin(a)), int(50 - 30 * std::cos(a)))).lightness();
    };
    struct Case {
        double value, maxValue;
        bool oneOClock, fourOClock, nineOClock;
    };
    // A quarter covers 0 to 90 degrees, so it takes in one o'clock (30) but not four (120); half
    // reaches 180 and takes in four but not nine (270).
    const Case cases[] = {{0, 100, false, false, false},
                          {25, 100, true, false, false},
                          {50, 100, true, true, false},
                          {100, 100, true, true, true},
                          {50, 0, false, false, false}}; // no maximum: no pie, no division by zero
    for (const Case& c : cases) {
        layer.setMaxValue(c.maxValue);
        layer.setDoubleValue(c.value);
        const QImage image = grab(layer);
        SCOPED_TRACE(c.value);
        EXPECT_EQ(at(image, 30) < 128, c.oneOClock);
        EXPECT_EQ(at(image, 120) < 128, c.fourOClock);
        EXPECT_EQ(at(image, 270) < 128, c.nineOClock);
        EXPECT_LT(QColor(image.pixel(50, 50 - 47)).lightness(), 200) << "the circle is always drawn";
    }
}

TEST(SpinningProgressIndicatorLayer, RunsOnlyBetweenStartAndStop) {
    SpinningProgressIndicatorLayer layer;
    layer.startAnimation();
    EXPECT_TRUE(layer.isRunning());
    const int start = layer.fposition();
    EXPECT_TRUE(QTest::qWaitFor([&] { return layer.fposition() != start; }, 1000));
    layer.stopAnimation();
    EXPECT_FALSE(layer.isRunning());
    const int stopped = layer.fposition();
    // qWait keeps handling events, so a timer still running could move the position here.
    QTest::qWait(200);
    EXPECT_EQ(layer.fposition(), stopped);
    EXPECT_DOUBLE_EQ(layer.finOpacity(stopped), layer.fadeDownOpacity());
}

class ProgressHUDTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(600, 400);
        host.show();
    }
    // gtest builds a new fixture for each test, so clicks starts at 0. As the parent, host deletes
    // the HUDs that the tests create with new, and it does so after the Announcements in the test
    // body are gone.
    ClickCounter host;
};

TEST_F(ProgressHUDTest, LayoutLeavesMarginsAroundIndicatorAndText) {
    auto* hud = new ProgressHUD(&host);
    auto* indicator = new QWidget;
    indicator->resize(60, 60);
    hud->setMode(ProgressHUDMode::custom(indicator));
    hud->setStatus(QStringLiteral("Working"));
    hud->layoutContents();

    EXPECT_EQ(hud->geometry(), host.rect());
    const QRect text = hud->statusLabel()->geometry();
    const QRect spinner = indicator->geometry();
    const QRectF box = hud->boxRect();
    EXPECT_EQ(spinner.size(), QSize(60, 60));
    // Frames are whole pixels; the box keeps the text's exact measure.
    EXPECT_NEAR(box.height(), 60 + 4 + text.height() + 4 + 36, 1);
    EXPECT_NEAR(box.width(), std::max(60, text.width()) + 36, 1);
    // Margin above the indicator, three paddings between it and the text, margin less a
    // padding below the text; the box is centred and lowered by a fifth of the height.
    EXPECT_NEAR(spinner.top() - box.top(), 18, 1);
    // Margin 18, indicator 60, gap 12, text and 14 add up to the text's height plus 104, the same
    // as 60 + 4 + 4 + 36 above. bottom() of a QRect is the last row inside it, hence the - 1.
    EXPECT_NEAR(text.top() - spinner.bottom() - 1, 12, 1);
    EXPECT_NEAR(box.bottom() - text.bottom() - 1, 14, 1);
    EXPECT_NEAR(box.center().x(), 300, 0.5);
    EXPECT_NEAR(box.center().y(), 200 + 80, 0.5);

    hud->setPosition(ProgressHUDPosition::top);
    EXPECT_NEAR(hud->boxRect().center().y(), 200 - 80, 0.5);

    // Shown, it follows its view's size.
    hud->showOver(&host);
    host.resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(hud->geometry(), QRect(0, 0, 400, 300));
    EXPECT_NEAR(hud->boxRect().center().x(), 200, 0.5);
}

TEST_F(ProgressHUDTest, TextAloneIsFramedByTheMargins) {
    auto* hud = new ProgressHUD(&host);
    hud->setMode(ProgressHUDMode::of(ProgressHUDMode::Kind::text));
    hud->setStatus(QStringLiteral("Only text"));
    hud->layoutContents();
    const QSizeF line =
        QFontMetricsF(hud->statusFont()).size(Qt::TextSingleLine, QStringLiteral("Only text"));
    // Without an indicator the height has no paddings, just the two margins of 18; the width still
    // gets 10 more than text and margins.
    EXPECT_DOUBLE_EQ(hud->boxSize().width(), line.width() + 10 + 36);
    EXPECT_DOUBLE_EQ(hud->boxSize().height(), line.height() + 36);
    EXPECT_NEAR(hud->boxRect().bottom() - (hud->statusLabel()->geometry().bottom() + 1), 18, 1);
}

TEST_F(ProgressHUDTest, ShowingFadesInAndHidingAnnouncesItself) {
    auto* hud = new ProgressHUD(&host);
    Announcements heard(hud);
    // A second HUD on the same host shows that the counts are kept apart by sender.
    Announcements other(new ProgressHUD(&host));
    bool completed = false;
    hud->completionHandler = [&] { completed = true; };
    hud->setStatus(QStringLiteral("Working"));
    hud->showOver(&host);
    ASSERT_NE(hud->progressIndicator(), nullptr) << "the indeterminate mode spins";
    EXPECT_TRUE(hud->progressIndicator()->isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hud->alpha() == 1.0; }, 1000)) << hud->alpha();
    EXPECT_LT(QColor(grab(host).pixel(hud->boxRect().center().toPoint())).lightness(), 255)
        << "the box and spinner are drawn";

    hud->hideDelayed(); // no argument: animated
    // This announcement is sent within the call, before the test handles any further event; the
    // other one waits for the fade to end.
    EXPECT_EQ(heard.willDisappear(), 1);
    EXPECT_TRUE(hud->isVisible()) << "still fading";
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.didDisappear() == 1; }, 1000));
    EXPECT_FALSE(hud->isVisible());
    EXPECT_TRUE(completed);
    EXPECT_TRUE(hud->statusLabel()->text().isEmpty());
    EXPECT_EQ(hud->progressIndicator(), nullptr);

    // The same HUD is shown again after its status and spinner were cleared, and the count goes on
    // from 1.
    hud->showOver(&host);
    hud->hideDelayed(0); // the number 0: at once
    EXPECT_EQ(heard.didDisappear(), 2);
    EXPECT_EQ(hud->alpha(), 0);
    EXPECT_EQ(other.willDisappear() + other.didDisappear(), 0) << "each HUD announces only itself";
}

TEST_F(ProgressHUDTest, DismissingLaterIsCancelledByAnEarlierHide) {
    auto* hud = new ProgressHUD(&host);
    Announcements heard(hud);
    hud->showStatus(ProgressHUDMode::Kind::success, QStringLiteral("Done"), &host);
    hud->minimumDismissTimeInterval = 0.1;
    hud->hide(false);
    EXPECT_EQ(heard.didDisappear(), 1);
    QTest::qWait(300);
    EXPECT_EQ(heard.didDisappear(), 1) << "the delayed dismissal was cancelled";

    // The interval is in seconds, the result in milliseconds. An empty text gets 500 although the
    // minimum is 0.1 s, a short text is raised to the minimum of 2 s, and 500 characters come to
    // no more than 5 s.
    EXPECT_EQ(hud->displayDuration(QString()), std::chrono::milliseconds(500));
    hud->minimumDismissTimeInterval = 2;
    EXPECT_EQ(hud->displayDuration(QStringLiteral("short")), std::chrono::milliseconds(2000));
    EXPECT_EQ(hud->displayDuration(QString(500, QLatin1Char('x'))), std::chrono::milliseconds(5000));
}

TEST_F(ProgressHUDTest, AClickPassesThroughOnlyWithoutAMask) {
    auto* hud = new ProgressHUD(&host);
    hud->showOver(&host);
    Announcements heard(hud);
    struct Case {
        ProgressHUDMaskType mask;
        bool dismissible;
        int hostClicks;
    };
    // The dismissible case has to come last, because its click hides the HUD that the other two
    // still need.
    const Case cases[] = {{ProgressHUDMaskType::none(), false, 1},
                          {ProgressHUDMaskType::clear(), false, 0},
                          {ProgressHUDMaskType::black(), true, 0}};
    for (const Case& c : cases) {
        hud->maskType = c.mask;
        hud->dismissible = c.dismissible;
        host.clicks = 0;
        // The click is sent to the HUD itself. It gets to the host only if the HUD ignores the
        // press, since Qt then offers it to the parent.
        QTest::mouseClick(hud, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(host.clicks, c.hostClicks);
    }
    // All three clicks are announced, the one passed on to the host as well.
    EXPECT_EQ(heard.mouseDown(), 3);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return heard.didDisappear() == 1; }, 1000)); // only the dismissible one hides
}
