#pragma once

#include "app/Common/Operations/QNExtractionRequest.h"
#include "app/Common/Operations/QNFile.h"

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class QNAfterExtractionSteps;
class QNLABaseWrapper;
class QNLAWrapperDelegate;
class QNViewController;

/// The extraction side of the main page: checks the chosen rows, resolves one destination
/// folder and the right to write there, queues one extraction per archive, keeps each row's
/// state from its job and reports what went wrong.
class QNExtractionWorkflow : public QObject {
    Q_OBJECT
public:
    explicit QNExtractionWorkflow(QNViewController* page);

    /// Answers the archive library's questions for every job of the page; none answers nothing.
    void setWrapperDelegate(std::shared_ptr<QNLAWrapperDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    void extractTargetFiles(const QList<QNFile>& files);
    void batchExtract(const QList<QNFile>& files, const QUrl& destination);

    /// The first row whose file has that hash.
    std::optional<int> indexOfFile(size_t hash) const;
    /// Waits until what ended jobs write into the password book and the settings is on disk;
    /// false when `patience` ran out first.
    bool waitForDiskWrites(std::chrono::milliseconds patience);
    /// What happens to each result once its job has ended.
    QNAfterExtractionSteps* afterExtractionSteps() const { return m_afterSteps; }

private:
    void queueExtractions(const QList<QNFile>& files, const QUrl& destination,
                          const QNExtractionRequest::BookReading& book);
    void extractionFolderChosen(const std::optional<QUrl>& folder, const QList<QNFile>& files);
    void setRow(int row, QNFileActionStatus status, double progress, std::optional<QString> resultPath = {});
    void handleExtractResult(bool succeeded, bool cancelled, const std::optional<QString>& resultPath,
                             int row, const std::shared_ptr<QNLABaseWrapper>& wrapper,
                             const QNExtractionRequest& request);
    void handleExtractError(const std::shared_ptr<QNLABaseWrapper>& wrapper, const QNFile& file);
    /// The operation of the file of that name has left the queue.
    void extractionOperationFinished(const QString& fileName);

    QNViewController* m_page;
    QNAfterExtractionSteps* m_afterSteps;
    std::shared_ptr<QNLAWrapperDelegate> m_delegate;
    // What the jobs' ends write to disk, the password book and the extraction count: a save waits
    // for the disk, which the jobs keep busy for up to seconds, so it never runs on this thread.
    QThreadPool m_diskWrites;
};
