#pragma once

#include "app/Common/Operations/QNAsyncOperation.h"
#include "app/Common/Operations/QNFile.h"
#include "archive/QNLAWrapper.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

/// Writes one zip archive of several files on the action queue and passes the job's
/// progress and outcome to the blocks the main page installed. Made with std::make_shared;
/// the job's handlers hold it weakly.
class QNAsyncCompressionOperation : public QNAsyncOperation {
public:
    struct Parameters {
        /// The records of the items to put in the archive, in order.
        std::vector<QNFile> compressingFiles;
        /// Full path of the archive to create.
        QString path;
        /// Empty for none.
        QString compressionPassword;
        int compressionLevel = 5;
        /// Bytes per volume; 0 writes one file.
        qint64 volumeSize = 0;
    };

    using ProgressBlock = std::function<void(double progress)>;
    using CompletionBlock = std::function<void(bool succeeded, bool cancelled, QStringList paths,
                                               std::shared_ptr<QNLABaseWrapper> wrapper)>;

    explicit QNAsyncCompressionOperation(Parameters parameters);

    const std::vector<QNFile>& compressingFiles() const { return m_compressingFiles; }
    QString path() const { return m_path; }
    std::shared_ptr<QNLAWrapper> wrapper() const { return m_wrapper; }

    /// On any thread. Values that grew by more than 0.001, and every 0 and -1 (progress that
    /// cannot be told).
    ProgressBlock compressionProgressBlock;
    /// Once, on any thread.
    CompletionBlock compressionCompletionBlock;

    /// The archive's name without its last extension.
    static QString archiveBaseName(const QString& path);

    /// Also stops a running job, which then completes as cancelled and leaves no part of its
    /// archive behind.
    void cancel() override;

    void handleProgress(double value);
    void handleCompletion(bool succeeded, bool cancelled, std::optional<QString> path);

protected:
    void main() override;

private:
    std::vector<QNFile> m_compressingFiles;
    std::shared_ptr<QNLAWrapper> m_wrapper;
    QString m_path;
    QString m_compressionPassword;
    qint64 m_volumeSize;
    int m_compressionLevel;
    double m_lastProgress = 0;
};
