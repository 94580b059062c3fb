#pragma once

#include "app/Promotion/RatingViewController.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class QWidget;

/// The main page's side of feedback: it counts finished extraction batches, decides once per
/// launch whether to ask for a rating, and turns the answer into the support page or the
/// store's review page. Main thread only.
class RatingPrompt {
public:
    RatingPrompt() = delete;

    /// Whether the prompt is due after `count` batches, having been shown `asked` times, one
    /// prompt every `interval` batches (0 or less stands for 3). A threshold past the range of
    /// the counters never comes.
    static bool isDue(qint64 count, qint64 asked, qint64 interval);

    /// Counts one finished batch and, when "OpenTargetExtractFolder" is on, reveals the target.
    static void finishExtraction(const std::optional<QString>& targetPath);

    struct Placement {
        QWidget* mainPage = nullptr;  // the view the prompt is laid over
        QWidget* tableView = nullptr; // the file list it is centred on
        /// The main window's support page; nothing opens without it.
        std::function<void()> openSupportPage;
    };
    /// Shows the prompt when it is due and the user has not answered; returns whether it did.
    static bool showRatingPromptIfNeeded(RatingViewController& prompt, const Placement& placement);
    static void showRatingView(RatingViewController& prompt, const Placement& placement);
    static void handleRatingResponse(RatingResponse response, const Placement& placement);
    /// Opens the configured review page, else the bundled one about rating.
    static void requestStoreReview(QWidget* parent);
};
