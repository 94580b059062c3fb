/*
 * Exercises the two banners that offer a media player inside a preview pane, from their layout and
 * colours to what a click starts. Each test shows a banner on the fixture's preview widget, clicks
 * its buttons and then looks at three outcomes: the arguments a recording player wrote to a file,
 * the bundled store page in a dialog, and the calls to closeHandler. Which of the first two
 * happens depends on whether a player is installed at the moment of the click. Language, palette
 * and open dialogs are shared by the whole process, so the tests put them back.
 */
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Promotion/BundledPage.h"
#include "app/Promotion/VideoPromoteBanner.h"
#include "app/Promotion/VideoPromoteView.h"
#include "tests/app/Promotion/PromotionTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The spaces in the folder and in this file name show whether a path reaches the player whole: one
// split at a space or left percent-encoded would not equal toLocalFile().
const QUrl media = QUrl::fromLocalFile(QStringLiteral("/tmp/preview cache/clip one.mp4"));
const QUrl otherMedia = QUrl::fromLocalFile(QStringLiteral("/tmp/preview cache/song.mp3"));

QPushButton* openButton(QWidget* banner) {
    return banner->findChild<QPushButton*>(QStringLiteral("btnOpen"));
}

// The record holds one argument per line. The wait asks for a size above zero because the file can
// exist before anything is written to it. After ten seconds without a record the list is empty, so
// the caller's comparison fails instead of hanging.
QStringList recordedArguments(const QString& record) {
    QFile file(record);
    if (!QTest::qWaitFor([&] { return file.exists() && file.size() > 0; }, 10000) ||
        !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class PlayerPromotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives both editions made-up application ids, the same ones the tests pass to
        // installRecordingPlayer().
        QNDefaults::set(QStringLiteral("org.braxen.TestPlayer"), braxen::Addresses::mediaPlayerAppId);
        QNDefaults::set(QStringLiteral("org.braxen.TestPlayerTwo"),
                        braxen::Addresses::mediaPlayerSecondEditionAppId);
        preview.resize(700, 460);
        preview.show();
    }
    void TearDown() override {
        // A store page left open would be counted by the next test, which expects exactly one.
        for (QDialog* dialog : bundledPageDialogs())
            dialog->reject();
    }
    QWidget preview;
};

} // namespace

TEST_F(PlayerPromotionTest, TheBannerShowsEveryWordAndItsCloseButtonInAnyPane) {
    // From the pane of the preview window at its smallest up to a wide one, in every language.
    for (const QString& language : {u"en"_qs, u"zh-Hans"_qs, u"zh-Hant"_qs}) {
        // Set before showIn(), so that the new banner is built with the texts of this language.
        QNDefaults::set(language, QStringLiteral("QNLanguage"));
        for (const int width : {240, 290, 350, 420, 480, 640}) {
            preview.resize(width, 400);
            VideoPromoteView* banner = VideoPromoteView::showIn(&preview, media);
            // Lets pending layout work finish before any geometry is read.
            QCoreApplication::processEvents();
            const std::string where = language.toStdString() + " at " + std::to_string(width);
            EXPECT_TRUE(preview.rect().contains(banner->geometry())) << where;
            for (const char* name : {"lblAppName", "lblDescription", "btnOpen", "btnClose"}) {
                auto* part = banner->findChild<QWidget*>(QLatin1String(name));
                ASSERT_TRUE(part && part->isVisible()) << name << " " << where;
                EXPECT_TRUE(banner->rect().contains(part->geometry())) << name << " " << where;
            }
            // Neither the button's title nor the wrapped sentence is cut.
            EXPECT_GE(openButton(banner)->width(), openButton(banner)->sizeHint().width()) << where;
            auto* description = banner->findChild<QLabel*>(QStringLiteral("lblDescription"));
            // A wrapped label can be narrow enough to fit and still lose its last lines, so its
            // height is compared with what the text needs at this width.
            EXPECT_GE(description->height(), description->heightForWidth(description->width())) << where;
        }
    }
    // Other tests compare English button titles and run in the same process.
    QNDefaults::set(u"en"_qs, QStringLiteral("QNLanguage"));
}

TEST_F(PlayerPromotionTest, OneBannerPerPreviewAndItOpensTheLatestEntry) {
    // Only the second edition is installed, so the button must read "Open" and reach that player
    // although the first edition is absent.
    const QString record = installRecordingPlayer(QStringLiteral("org.braxen.TestPlayerTwo"));
    VideoPromoteView::showIn(&preview, media);
    VideoPromoteView* latest = VideoPromoteView::showIn(&preview, otherMedia);
    // Banners are looked for among the direct children, where showIn() is expected to put them.
    const auto banners = preview.findChildren<VideoPromoteView*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(banners.size(), 1) << "the banner of the earlier entry is replaced, not stacked";
    EXPECT_EQ(banners.first(), latest);
    EXPECT_TRUE(latest->isVisible());
    EXPECT_TRUE(preview.rect().contains(latest->geometry())) << "inside the preview area";

    QSignalSpy events(latest, &VideoPromoteView::usageEvent);
    int closed = 0;
    latest->closeHandler = [&closed] { ++closed; };
    EXPECT_EQ(openButton(latest)->text(), QStringLiteral("Open"));
    QTest::mouseClick(openButton(latest), Qt::LeftButton);
    EXPECT_EQ(recordedArguments(record), QStringList{otherMedia.toLocalFile()})
        << "the second edition's entry";
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().first().toString(), QStringLiteral("VideoPromote_OpenPlayer"));
    // Opening calls the close handler but leaves the banner in place; taking it away is up to the
    // owner, through removeFrom() as below.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(preview.findChildren<VideoPromoteView*>(Qt::FindDirectChildrenOnly).size(), 1)
        << "open leaves it";

    VideoPromoteView::removeFrom(&preview);
    EXPECT_TRUE(preview.findChildren<VideoPromoteView*>(Qt::FindDirectChildrenOnly).isEmpty());
}

TEST_F(PlayerPromotionTest, WithoutThePlayerTheButtonOffersItAndShowsTheStorePage) {
    VideoPromoteView* banner = VideoPromoteView::showIn(&preview, media);
    // The title is settled when the banner is shown and stays the same for its lifetime, while
    // each click looks for the player again.
    EXPECT_EQ(openButton(banner)->text(), QStringLiteral("Get Zentrelo"));
    QSignalSpy events(banner, &VideoPromoteView::usageEvent);
    int closed = 0;
    banner->closeHandler = [&closed] { ++closed; };

    // Installing the player later keeps the title but changes what the click does.
    const QString record = installRecordingPlayer(QStringLiteral("org.braxen.TestPlayer"));
    // Removing the desktop entry hides the player from the first click but keeps the record path.
    // The entry is installed again further down, and the second click must then write to that same
    // path.
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                  QStringLiteral("/org.braxen.TestPlayer.desktop"));
    QTest::mouseClick(openButton(banner), Qt::LeftButton);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().first().toString(), QStringLiteral("VideoPromote_OpenStore"));
    ASSERT_EQ(bundledPageDialogs().size(), 1);
    EXPECT_EQ(shownPage(bundledPageDialogs().first()),
              promotion::bundledPageUrl(promotion::BundledPage::store));
    EXPECT_EQ(closed, 1);

    installRecordingPlayer(QStringLiteral("org.braxen.TestPlayer"));
    QTest::mouseClick(openButton(banner), Qt::LeftButton);
    EXPECT_EQ(openButton(banner)->text(), QStringLiteral("Get Zentrelo"));
    EXPECT_EQ(recordedArguments(record), QStringList{media.toLocalFile()});

    QTest::mouseClick(banner->findChild<QToolButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    // One call for the store page, one for the opened player and one for the close button, which
    // also removes the banner.
    EXPECT_EQ(closed, 3);
    EXPECT_TRUE(preview.findChildren<VideoPromoteView*>(Qt::FindDirectChildrenOnly).isEmpty());
}

TEST_F(PlayerPromotionTest, FollowsTheDesktopBetweenLightAndDark) {
    VideoPromoteView* view = VideoPromoteView::showIn(&preview, media);
    VideoPromoteBanner* banner = VideoPromoteBanner::showIn(&preview, media);
    const QPalette light = QApplication::palette();
    EXPECT_EQ(view->backgroundColor(), QColor::fromRgbF(1, 1, 1, 0.9f));
    EXPECT_EQ(banner->backgroundColor(), QColor(Qt::white));

    // The style is needed only for its palette, which is returned by value, so it may be destroyed
    // at the end of this statement.
    QPalette dark =
        std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")))->standardPalette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    // Base (24) differs from Window (30), so the check below shows which of the two the second
    // banner paints with. The first banner uses neither: it turns to black at 90 percent opacity.
    dark.setColor(QPalette::Base, QColor(24, 24, 24));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->backgroundColor(), QColor::fromRgbF(0, 0, 0, 0.9f));
    EXPECT_EQ(banner->backgroundColor(), QColor(24, 24, 24));
    // The palette belongs to the application, so it has to be restored for later tests; this also
    // checks the way back to light.
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->backgroundColor(), QColor::fromRgbF(1, 1, 1, 0.9f));
}

TEST_F(PlayerPromotionTest, TheSecondBannerLeavesOnEveryClickButOnlyOpenCallsBack) {
    VideoPromoteBanner::showIn(&preview, media);
    // The second call replaces the first banner, so only this pointer may be used from here on.
    VideoPromoteBanner* banner = VideoPromoteBanner::showIn(&preview, otherMedia);
    ASSERT_EQ(preview.findChildren<VideoPromoteBanner*>(Qt::FindDirectChildrenOnly).size(), 1);
    int closed = 0;
    banner->closeHandler = [&closed] { ++closed; };
    QTest::mouseClick(banner->findChild<QToolButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    // Here the close button removes the banner without calling the handler, unlike the one in
    // VideoPromoteView, where closing counts as a call.
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(preview.findChildren<VideoPromoteBanner*>(Qt::FindDirectChildrenOnly).isEmpty());

    banner = VideoPromoteBanner::showIn(&preview, otherMedia);
    // The handler itself looks at the preview, because the order matters: an owner that rearranges
    // the pane in this call must no longer find the banner there.
    banner->closeHandler = [&closed, this] {
        EXPECT_TRUE(preview.findChildren<VideoPromoteBanner*>(Qt::FindDirectChildrenOnly).isEmpty())
            << "removed before the call";
        ++closed;
    };
    QTest::mouseClick(openButton(banner), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(bundledPageDialogs().size(), 1) << "no player: the store page stands in";
}

TEST_F(PlayerPromotionTest, APlayerThatCannotStartIsReported) {
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    VideoPromoteView* view = VideoPromoteView::showIn(&preview, media);
    // The desktop file is handed over directly, which skips the search for an installed player and
    // leads straight to a launch that must fail.
    view->openMedia(media, QUrl::fromLocalFile(applications + QStringLiteral("/org.braxen.Missing.desktop")));
    QCoreApplication::processEvents();
    bool alerted = false;
    // The alert may be a window of its own or a dialog embedded in the preview, which the list of
    // top-level widgets would not contain, so both places are searched.
    for (QWidget* widget : QApplication::topLevelWidgets())
        alerted = alerted || (qobject_cast<QDialog*>(widget) && widget->isVisible());
    for (QWidget* child : preview.findChildren<QDialog*>())
        alerted = alerted || child->isVisible();
    EXPECT_TRUE(alerted);
}
