#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

/// What the main page does with a result once its extraction job has ended: the clean-up of
/// hidden and temporary files, then, after a success, the review of suspicious files or the
/// reveal of the result in the file manager. Main thread only; the rules themselves are
/// ExtractedContent's.
class QNAfterExtractionSteps : public QObject {
    Q_OBJECT
public:
    struct Page {
        /// The widget whose window the review is a sheet of.
        QWidget* view = nullptr;
        /// Whether the page's action queue holds no operation any more.
        std::function<bool()> actionQueueIsEmpty;
        /// The page's finish step of an extraction run: counts it and reveals the result.
        std::function<void(const std::optional<QString>& targetPath)> finishExtraction;
    };
    explicit QNAfterExtractionSteps(Page page, QObject* parent = nullptr);

    /// Removes junk files from the result, as "IgnoreAllHiddenFile" and "IgnoreTempFile" ask;
    /// whatever the job's outcome.
    void removeJunkFiles(const std::optional<QString>& resultPath);
    /// After a success: the suspicious-file check, then the finish step when no job is left.
    void finishExtractedFolder(const QString& resultPath);
    /// Shows the review of the result's suspicious files, or reveals the result when there are
    /// none; nothing while "CheckSuspiciousFile" is off.
    void checkSuspiciousFiles(const std::optional<QString>& resultPath);
    std::optional<QStringList> suspiciousFilePaths(const std::optional<QString>& resultPath) const;
    /// The review's cancel action: reveals the result when "OpenTargetExtractFolder" is on.
    void revealAfterReview(const std::optional<QString>& resultPath);

private:
    QPointer<QWidget> m_view;
    Page m_page;
};
