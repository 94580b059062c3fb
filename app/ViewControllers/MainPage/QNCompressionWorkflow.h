#pragma once

#include "app/Common/Operations/QNFile.h"
#include "app/Prompts/CompressionOptions.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QNViewController;

/// The compression side of the main page: asks for the options with the compression sheet,
/// queues one zip job on the action queue, shows the archive being made as a row at the end of
/// the list, follows the job there, and at the end turns the row into the created archive or
/// removes it and reports the failure. Download monitoring pauses while a job is queued or
/// running. Main thread only; the job's reports are moved here.
class QNCompressionWorkflow : public QObject {
    Q_OBJECT
public:
    explicit QNCompressionWorkflow(QNViewController* page);

    /// Asks for the options, then compresses; an empty list is answered with a warning.
    void compressFiles(const QList<QNFile>& files);
    /// The sheet's answer: nothing when it was cancelled.
    void compressionOptionsConfirmed(const std::optional<CompressionOptions>& options,
                                     const QList<QNFile>& files);
    /// Queues the job; `savePath` is the archive the sheet proposed, `password` empty for none.
    void compress(const QList<QNFile>& files, const QString& savePath, const QString& password);

    /// The first row that shows the archive being made at that path.
    std::optional<int> indexOfFile(const QString& tmpArchivePath) const;
    /// The archives that jobs queued here are still writing.
    const QSet<QString>& unfinishedPaths() const { return m_unfinished; }

    /// Asked after every job, whatever its outcome: download monitoring may start again. Runs
    /// on the main thread, also when the page has gone meanwhile.
    std::function<void()> startDownloadMonitorIfNeeded;

private:
    void compressionProgressChanged(const QString& path, double progress, bool& firstProgressSeen);
    void compressionCompleted(const QString& path, bool succeeded, bool cancelled, const QStringList& paths);
    void compressionDidFinish(bool succeeded, bool cancelled, const QStringList& paths, int row);
    void compressionFailed();

    QNViewController* m_page;
    QSet<QString> m_unfinished;
};
