/*
 * Cleans up an extracted result and decides what the user sees next, acting on rules that
 * ExtractedContent evaluates against the current settings. Once a job has succeeded,
 * finishExtractedFolder first runs the suspicious-file check, which may put up a review, and then
 * the page's finish callback if the queue has drained. The review calls back on cancel, through
 * revealAfterReview.
 */
#include "app/Preview/QNAfterExtractionSteps.h"

#include "app/Common/Operations/ExtractedContent.h"
#include "app/Common/Operations/QNExtractionRequest.h"
#include "app/Preview/SecureExtractViewController.h"

#include <QUrl>
#include <QWidget>

QNAfterExtractionSteps::QNAfterExtractionSteps(Page page, QObject* parent)
    : QObject(parent)
    , m_view(page.view)
    , m_page(std::move(page)) {}

void QNAfterExtractionSteps::removeJunkFiles(const std::optional<QString>& resultPath) {
    ExtractedContent::removeJunkFiles(resultPath, ExtractedContent::JunkSettings::fromDefaults());
}

void QNAfterExtractionSteps::finishExtractedFolder(const QString& resultPath) {
    checkSuspiciousFiles(resultPath);
    // Either callback may be left unset; unless both are there, no finish step runs.
    if (m_page.actionQueueIsEmpty && m_page.actionQueueIsEmpty() && m_page.finishExtraction)
        m_page.finishExtraction(resultPath);
}

void QNAfterExtractionSteps::checkSuspiciousFiles(const std::optional<QString>& resultPath) {
    const ExtractedContent::CheckDecision decision =
        ExtractedContent::checkSuspiciousFiles(resultPath, ExtractedContent::CheckSettings::fromDefaults());
    // Both branches read *resultPath, so a decision to review or reveal has to come with a path.
    if (decision.review) {
        SecureExtractViewController::present(
            m_view, *decision.review, *resultPath, false,
            [this, guard = QPointer<QNAfterExtractionSteps>(this), resultPath] {
                // The review can outlive this object, in which case the guard is null.
                if (guard)
                    revealAfterReview(resultPath);
            });
    } else if (decision.reveal) {
        QNExtractionRequest::reveal({QUrl::fromLocalFile(*resultPath)});
    }
}

std::optional<QStringList>
QNAfterExtractionSteps::suspiciousFilePaths(const std::optional<QString>& resultPath) const {
    return ExtractedContent::suspiciousFilePaths(resultPath);
}

void QNAfterExtractionSteps::revealAfterReview(const std::optional<QString>& resultPath) {
    if (resultPath)
        QNExtractionRequest::reveal({QUrl::fromLocalFile(*resultPath)});
}
