#pragma once

#include "app/Common/Operations/QNAsyncOperation.h"
#include "app/Common/Operations/QNExtractionRequest.h"
#include "app/Common/Operations/QNFile.h"
#include "archive/QNLAWrapper.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

/// Extracts one archive on the action queue: configures a fresh wrapper, starts the job and
/// passes its progress and outcome to the blocks the main page installed. Knows nothing of
/// the window. Made with std::make_shared; the job's handlers hold it weakly.
class QNAsyncExtractionOperation : public QNAsyncOperation {
public:
    struct Parameters {
        /// The archive (the operation's own copy of the row's record), the folder and the
        /// passwords to try.
        QNExtractionRequest request;
        bool isPartOfVolume = false;
        /// Answers the library's questions for this job.
        std::shared_ptr<QNLAWrapperDelegate> delegate;
    };

    using StartedParsingBlock = std::function<void()>;
    using ProgressBlock = std::function<void(double fraction)>;
    using CompletionBlock =
        std::function<void(bool succeeded, bool cancelled, std::optional<QString> resultPath,
                           std::shared_ptr<QNLABaseWrapper> wrapper)>;

    explicit QNAsyncExtractionOperation(Parameters parameters);
    ~QNAsyncExtractionOperation() override;

    const QNExtractionRequest& request() const { return m_request; }
    const QNFile& qnFile() const { return m_request.qnFile; }
    std::shared_ptr<QNLAWrapper> wrapper() const { return m_wrapper; }
    QString desDir() const { return m_request.desDir; }

    /// Runs on the main thread as the job starts.
    StartedParsingBlock startedParsingBlock;
    /// On the thread the library reports on; only values that grew by more than 0.001.
    ProgressBlock extractionProgressBlock;
    /// Once, on the thread the library completes on.
    CompletionBlock extractionCompletionBlock;

    /// Also stops a running job, which then completes as cancelled.
    void cancel() override;

    void handleParsed(int count);
    void handleProgress(double fraction);
    void handleCompletion(bool succeeded, bool cancelled, std::optional<QString> resultPath);

protected:
    void main() override;

private:
    QNExtractionRequest m_request;
    std::shared_ptr<QNLAWrapper> m_wrapper;
    std::shared_ptr<QNLAWrapperDelegate> m_delegate;
    bool m_isPartOfVolume;
    double m_lastProgress = 0;
};
