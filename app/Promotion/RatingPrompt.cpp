/*
 * Keeps the counters behind the rating prompt in the user defaults and decides from them when to
 * show it. finishExtraction() raises the batch counter, showRatingPromptIfNeeded() compares it
 * with the number of prompts so far, and the answer comes back through the callback that
 * showRatingView() sets.
 */
#include "app/Promotion/RatingPrompt.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Promotion/BundledPage.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Workspace.h"

#include <QUrl>
#include <limits>

namespace {

const QString unarchiveCounterKey = QStringLiteral("unarchiveCounter");
const QString alreadyAskedKey = QStringLiteral("already_asked");
const QString alreadyRatedKey = QStringLiteral("already_rated");
const QString ratingIntervalKey = QStringLiteral("rating_interval");

void store(const QVariant& value, const QString& key) {
    QNDefaults::set(value, key);
    platform::UserDefaults::standard().synchronize();
}

qint64 incremented(qint64 value) {
    // Stays at the largest value instead of overflowing, which would be undefined for a signed
    // integer.
    return value < std::numeric_limits<qint64>::max() ? value + 1 : value;
}

} // namespace

bool RatingPrompt::isDue(qint64 count, qint64 asked, qint64 interval) {
    if (interval <= 0)
        interval = 3;
    if (asked < 0)
        asked = 0;
    qint64 threshold = 0;
    // The threshold is (asked + 1) * interval: with an interval of 3 the first prompt is due at 3
    // batches, and after two prompts the next at 9. A sum or product that overflows counts as not
    // due.
    if (__builtin_add_overflow(asked, 1, &threshold) ||
        __builtin_mul_overflow(threshold, interval, &threshold))
        return false;
    return count >= threshold;
}

void RatingPrompt::finishExtraction(const std::optional<QString>& targetPath) {
    store(incremented(QNDefaults::integer(unarchiveCounterKey, 0)), unarchiveCounterKey);
    if (targetPath && QNDefaults::boolean(QStringLiteral("OpenTargetExtractFolder"), true))
        platform::Workspace::revealItems({QUrl::fromLocalFile(*targetPath)});
}

bool RatingPrompt::showRatingPromptIfNeeded(RatingViewController& prompt, const Placement& placement) {
    const qint64 asked = QNDefaults::integer(alreadyAskedKey, 0);
    if (!isDue(QNDefaults::integer(unarchiveCounterKey, 0), asked, QNDefaults::integer(ratingIntervalKey, 0)))
        return false;
    if (QNDefaults::boolean(alreadyRatedKey, false))
        return false;
    // The prompt is counted as it is shown, not when it is answered, so closing it without an
    // answer still moves the next one a whole interval on.
    store(incremented(std::max<qint64>(asked, 0)), alreadyAskedKey);
    showRatingView(prompt, placement);
    return true;
}

void RatingPrompt::showRatingView(RatingViewController& prompt, const Placement& placement) {
    // The placement is captured by value, because the answer arrives long after the caller's
    // reference may be gone.
    prompt.onClickAction = [placement](RatingResponse response) {
        handleRatingResponse(response, placement);
    };
    if (placement.mainPage)
        prompt.showCentred(placement.mainPage, placement.tableView);
}

void RatingPrompt::handleRatingResponse(RatingResponse response, const Placement& placement) {
    if (response == RatingResponse::dislike) {
        if (placement.openSupportPage)
            placement.openSupportPage();
    } else {
        requestStoreReview(placement.mainPage);
    }
    // Either answer ends the prompting for good, the support page as well as the review.
    store(true, alreadyRatedKey);
}

void RatingPrompt::requestStoreReview(QWidget* parent) {
    promotion::openConfiguredPage(braxen::Addresses::appReviewPage, promotion::BundledPage::review, parent);
}
