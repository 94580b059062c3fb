/*
 * Checks when the rating prompt is due, where it appears and what each answer leads to. The state
 * is kept in stored defaults: unarchiveCounter holds the finished batches, already_asked the
 * prompts shown so far, rating_interval the spacing between them, and already_rated stops further
 * prompts. The page tests set these values, click the prompt's own buttons and then read back the
 * defaults and the open dialogs. They count on the keys being unset when a test starts. The last
 * test loads the bundled pages themselves in three languages.
 */
#include "app/Promotion/RatingPrompt.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Promotion/BundledPage.h"
#include "tests/app/Promotion/PromotionTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr qint64 maxCount = std::numeric_limits<qint64>::max();

// The fallback of -1 tells a key that was never written from a stored 0.
qint64 stored(const char* key) {
    return QNDefaults::integer(QString::fromLatin1(key), -1);
}

// Sets up a main window with a list in it and a prompt to lay over that list. The prompt is
// declared after mainPage and so destroyed before it, which matters because the prompt becomes its
// child and must not be deleted by it.
class RatingPromptPage : public ::testing::Test {
protected:
    void SetUp() override {
        mainPage.resize(800, 500);
        table = new QWidget(&mainPage);
        table->setGeometry(0, 60, 800, 380);
        mainPage.show();
        // The callback stands for the main window's way to open the support page; here it merely
        // counts the calls.
        placement = {&mainPage, table, [this] { ++supportPagesOpened; }};
    }
    void TearDown() override {
        // Dismisses the pages a test left open, since bundledPageDialogs() counts the visible ones
        // across the whole application.
        for (QDialog* dialog : bundledPageDialogs())
            dialog->reject();
    }
    QWidget mainPage;
    QWidget* table = nullptr;
    RatingViewController prompt;
    RatingPrompt::Placement placement;
    int supportPagesOpened = 0;
};

} // namespace

// The prompt is due once count reaches (asked + 1) × interval, with 3 as the default interval.
// With asked 1 and interval 0 the threshold is 2 × 3 = 6, so a count of 3 is too low and 6 is
// enough. A count past the threshold is due as well, as 5 is with asked 0.
TEST(RatingPrompt, IsDueOncePerIntervalAndNeverPastTheCountersRange) {
    struct Case {
        qint64 count, asked, interval;
        bool due;
    };
    // The last row comes close to the limit without overflowing: asked + 1 is maxCount / 3, and
    // three times that is maxCount - 1, because maxCount leaves a remainder of 1 when divided by
    // 3.
    const Case cases[] = {
        {0, 0, 0, false},
        {2, 0, 0, false},
        {3, 0, 0, true},
        {3, 1, 0, false},
        {6, 1, 0, true},
        {1, 0, 1, true},
        {1, 1, 1, false},
        {2, 1, 1, true},
        {5, 0, -4, true}, // a negative interval stands for the default too
        {maxCount, 0, maxCount, true},
        {maxCount, 1, maxCount, false}, // (1 + 1) × max overflows: never due
        {maxCount, maxCount, 1, false}, // asked + 1 overflows
        {maxCount, maxCount / 3 - 1, 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RatingPrompt::isDue(c.count, c.asked, c.interval), c.due)
            << c.count << " " << c.asked << " " << c.interval;
}

TEST(RatingPrompt, CountsEachFinishedBatchWithoutOverflowing) {
    QNDefaults::set(false, QStringLiteral("OpenTargetExtractFolder"));
    RatingPrompt::finishExtraction(std::nullopt);
    RatingPrompt::finishExtraction(QStringLiteral("/tmp/somewhere"));
    // A batch counts with or without a target folder, and the unset counter starts from 0.
    EXPECT_EQ(stored("unarchiveCounter"), 2);
    QNDefaults::set(maxCount, QStringLiteral("unarchiveCounter"));
    RatingPrompt::finishExtraction(std::nullopt);
    // At the top of its range the counter stays put; wrapping round would make it negative and put
    // the next prompt out of reach.
    EXPECT_EQ(stored("unarchiveCounter"), maxCount);
}

TEST_F(RatingPromptPage, ShowsWhenDueOverTheListAndUsesUpOneTurn) {
    // An unset counter reads as 0, below the first threshold of 3. Asking in vain must not use up
    // a turn, so already_asked stays unwritten.
    EXPECT_FALSE(RatingPrompt::showRatingPromptIfNeeded(prompt, placement));
    EXPECT_FALSE(QNDefaults::object(QStringLiteral("already_asked")).isValid()) << "nothing written";

    QNDefaults::set(3, QStringLiteral("unarchiveCounter"));
    QNDefaults::set(QStringLiteral("five"), QStringLiteral("rating_interval")); // reads as 0, so 3
    ASSERT_TRUE(RatingPrompt::showRatingPromptIfNeeded(prompt, placement));
    // Showing the prompt uses up the turn at once, whatever the user answers.
    EXPECT_EQ(stored("already_asked"), 1);
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.parentWidget(), &mainPage);
    EXPECT_EQ(prompt.geometry().center(), table->geometry().center());
    // Nothing tells the prompt about the move, so it has to follow the list by itself. The centre
    // goes from (399, 249) to (299, 249).
    table->setGeometry(0, 100, 600, 300);
    EXPECT_EQ(prompt.geometry().center(), table->geometry().center()) << "stays centred on the list";
    EXPECT_FALSE(prompt.findChild<QLabel*>(QStringLiteral("lblTitle"))->text().isEmpty());

    QTest::mouseClick(prompt.findChild<QToolButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    EXPECT_FALSE(prompt.isVisible());
    // Closing the prompt is no answer, so it may come back at the next threshold.
    EXPECT_FALSE(QNDefaults::boolean(QStringLiteral("already_rated"), false));
    EXPECT_FALSE(RatingPrompt::showRatingPromptIfNeeded(prompt, placement)) << "next threshold is 6";

    QNDefaults::set(6, QStringLiteral("unarchiveCounter"));
    QNDefaults::set(true, QStringLiteral("already_rated"));
    // With 6 batches and one prompt shown it would be due again, so already_rated alone holds it
    // back, and no turn is used up.
    EXPECT_FALSE(RatingPrompt::showRatingPromptIfNeeded(prompt, placement));
    EXPECT_EQ(stored("already_asked"), 1);
}

TEST_F(RatingPromptPage, FeedbackOpensTheSupportPageAndRecordsTheAnswer) {
    QNDefaults::set(3, QStringLiteral("unarchiveCounter"));
    ASSERT_TRUE(RatingPrompt::showRatingPromptIfNeeded(prompt, placement));
    QTest::mouseClick(prompt.findChild<QPushButton*>(QStringLiteral("btnFeedback")), Qt::LeftButton);
    EXPECT_EQ(supportPagesOpened, 1);
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("already_rated"), false));
    EXPECT_FALSE(prompt.isVisible());
    // Feedback goes through the placement's callback and not to a bundled page.
    EXPECT_TRUE(bundledPageDialogs().isEmpty());

    // Without a main window to ask, no page opens; the answer still counts.
    QNDefaults::set(false, QStringLiteral("already_rated"));
    RatingPrompt::handleRatingResponse(RatingResponse::dislike, {&mainPage, table, {}});
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("already_rated"), false));
}

TEST_F(RatingPromptPage, RatingWithoutAReviewPageShowsTheBundledOne) {
    QNDefaults::set(3, QStringLiteral("unarchiveCounter"));
    ASSERT_TRUE(RatingPrompt::showRatingPromptIfNeeded(prompt, placement));
    QTest::mouseClick(prompt.findChild<QPushButton*>(QStringLiteral("btnRating")), Qt::LeftButton);
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("already_rated"), false));
    EXPECT_EQ(supportPagesOpened, 0);
    // An assertion that ends the test here, because first() needs a list that is not empty.
    ASSERT_EQ(bundledPageDialogs().size(), 1);
    QDialog* page = bundledPageDialogs().first();
    EXPECT_EQ(shownPage(page), promotion::bundledPageUrl(promotion::BundledPage::review));
    EXPECT_EQ(page->parentWidget(), &mainPage) << "a sheet of the main window";
    EXPECT_TRUE(page->findChild<promotion::WebView*>()->toPlainText().contains(QStringLiteral("store page")));
}

TEST(BundledPages, EveryPageShipsInEachInterfaceLanguage) {
    for (const QString& language :
         {QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")}) {
        QNDefaults::set(language, QStringLiteral("QNLanguage"));
        for (auto page : {promotion::BundledPage::moreTools, promotion::BundledPage::feedback,
                          promotion::BundledPage::review, promotion::BundledPage::store}) {
            const QUrl url = promotion::bundledPageUrl(page);
            // For English the path may not contain the letters "en" anywhere, folder names
            // included; the other two languages must appear in theirs.
            EXPECT_EQ(url.path().contains(language), language != QLatin1String("en"))
                << url.toString().toStdString();
            promotion::WebView view;
            QSignalSpy finished(&view, &promotion::WebView::loadFinished);
            view.load(url);
            // wait() sees only signals emitted after it is called, so loadFinished has to come
            // from the event loop and not from within load().
            ASSERT_TRUE(finished.wait(2000));
            EXPECT_TRUE(finished.first().first().toBool());
            // The minimum length catches a page that loads successfully but is blank.
            EXPECT_GT(view.toPlainText().size(), 50) << url.toString().toStdString();
            EXPECT_FALSE(view.documentTitle().isEmpty());
        }
    }
}
