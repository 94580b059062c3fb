/*
 * Checks the way from a click to the address the browser receives. A recording script is made the
 * default handler for web addresses, and each address it gets adds a line to a file. The test
 * gives one settings entry after another an address, triggers its button or request and compares
 * the whole record with the addresses expected so far.
 */
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Promotion/PromoteRefloViewController.h"
#include "app/Promotion/PromoteStikkoViewController.h"
#include "app/Promotion/RatingPrompt.h"
#include "app/Promotion/VideoPromoteBanner.h"
#include "app/Promotion/VideoPromoteView.h"
#include "tests/app/Promotion/PromotionTestSupport.h"

#include <QPushButton>
#include <gtest/gtest.h>

// With addresses configured, each store button and the review request hand their own page to
// the browser, and no bundled page stands in.
TEST(StorePages, EachButtonOpensItsConfiguredPageInTheBrowser) {
    const QString record = installRecordingBrowser();
    // Ids that match no installed player, so the two video views turn to their store pages.
    QNDefaults::set(QStringLiteral("org.braxen.NoSuchPlayer"), braxen::Addresses::mediaPlayerAppId);
    QNDefaults::set(QStringLiteral("org.braxen.NoSuchPlayerTwo"),
                    braxen::Addresses::mediaPlayerSecondEditionAppId);
    QWidget window;
    window.resize(700, 400);
    window.show();

    struct Case {
        QString entry;
        std::function<void()> click;
    };
    const auto press = [](QWidget* widget, const char* name) {
        QTest::mouseClick(widget->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    };
    PromoteStikkoViewController stikko;
    PromoteRefloViewController reflo;
    const Case cases[] = {
        {braxen::Addresses::appReviewPage, [&] { RatingPrompt::requestStoreReview(&window); }},
        {braxen::Addresses::mediaPlayerStorePage,
         [&] {
             press(VideoPromoteView::showIn(&window, QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp4"))),
                   "btnOpen");
         }},
        {braxen::Addresses::mediaPlayerBannerStorePage,
         [&] {
             press(VideoPromoteBanner::showIn(&window, QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp4"))),
                   "btnOpen");
         }},
        {braxen::Addresses::clipboardStorePage, [&] { press(&stikko, "btnDowload"); }},
        {braxen::Addresses::mirroringStorePage, [&] { press(&reflo, "tryBtn"); }},
    };
    QStringList expected;
    for (const Case& c : cases) {
        // The entry's own name is part of the address, so a button that reads another's entry
        // can't pass.
        const QString page = QStringLiteral("https://store.example/") + c.entry;
        QNDefaults::set(page, c.entry);
        c.click();
        expected.append(page);
        // The browser runs as a separate process, so recordedLines() waits for the line to arrive.
        // Comparing the full list also catches a page opened twice or out of order.
        EXPECT_EQ(recordedLines(record, int(expected.size())), expected) << c.entry.toStdString();
    }
    EXPECT_TRUE(bundledPageDialogs().isEmpty());

    // An address that is no web page is not handed on; the bundled page stands in.
    QNDefaults::set(QStringLiteral("file:///etc/passwd"), braxen::Addresses::appReviewPage);
    RatingPrompt::requestStoreReview(&window);
    EXPECT_EQ(bundledPageDialogs().size(), 1);
    // Gives a browser started by mistake time to write its line. The wait is needed because
    // recordedLines() with 0 is satisfied at its first reading.
    QTest::qWait(300);
    EXPECT_EQ(recordedLines(record, 0), expected);
}
