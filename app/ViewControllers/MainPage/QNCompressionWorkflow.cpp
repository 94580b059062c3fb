/*
 * Carries a selection from the options sheet to a queued zip job and on to a finished row. The
 * archive's path ties the steps together: compress() picks a free one, reserves it in m_unfinished
 * and puts it on a placeholder row, and the reports that come back look that row up by path,
 * because row numbers can change while the job waits or runs. The blocks given to the operation
 * only post work to the main thread, where the list and m_unfinished are changed. Each job hands
 * its path back once, either through compressionCompleted() or, if it never ran, through the
 * operation's own completion block.
 */
#include "app/ViewControllers/MainPage/QNCompressionWorkflow.h"

#include "app/Common/Monitoring/QNMonitorDownloads.h"
#include "app/Common/Notifications/NotificationsManager.h"
#include "app/Common/Operations/QNAsyncCompressionOperation.h"
#include "app/Common/Operations/QNOperationQueueManager.h"
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/AppLogger.h"
#include "app/Controls/QNMessageHUD.h"
#include "app/Prompts/ConfirmCompressionViewController.h"
#include "app/ViewControllers/MainPage/FileListModel.h"
#include "app/ViewControllers/MainPage/FileListRules.h"
#include "app/ViewControllers/MainPage/FileTableView.h"
#include "app/ViewControllers/MainPage/QNActionCell.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "archive/QNFileControl.h"
#include "platform/core/UsageReports.h"
#include "platform/core/Workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <atomic>

QNCompressionWorkflow::QNCompressionWorkflow(QNViewController* page)
    : QObject(page)
    , m_page(page) {}

// Only a row that still carries a tmpArchiveObject can match, so a row turned into its finished
// archive is no longer found, and a late report for it does nothing.
std::optional<int> QNCompressionWorkflow::indexOfFile(const QString& tmpArchivePath) const {
    const QList<QNFile>& files = m_page->files();
    for (int row = 0; row < files.size(); ++row) {
        if (files[row].tmpArchiveObject && files[row].tmpArchiveObject->path == tmpArchivePath)
            return row;
    }
    return std::nullopt;
}

void QNCompressionWorkflow::compressFiles(const QList<QNFile>& files) {
    if (files.isEmpty()) {
        hideHUD(m_page);
        showHUD(m_page, localizedString(QStringLiteral("Error.EmptySelection")), HudType::Warning, true);
        return;
    }
    APP_LOG_INFO("Compression asked for {} rows", files.size());
    // The list is captured by value because the answer comes through a callback, and the selection
    // on the page may have changed by then.
    ConfirmCompressionViewController::present(files, m_page, this,
                                              [this, files](std::optional<CompressionOptions> options) {
                                                  compressionOptionsConfirmed(options, files);
                                              });
}

void QNCompressionWorkflow::compressionOptionsConfirmed(const std::optional<CompressionOptions>& options,
                                                        const QList<QNFile>& files) {
    if (!options || options->savePath.isEmpty())
        return;
    const QNFileControl& control = QNFileControl::sharedInstance();
    // One file or one non-empty folder is enough to go on. An empty list also counts as all empty,
    // so compress() is not reached from here without files.
    const bool allEmptyFolders = std::all_of(files.begin(), files.end(), [&](const QNFile& file) {
        const QString path = file.fileObject->path();
        return control.checkIsDir(path) && control.checkIsEmptyDir(path);
    });
    if (allEmptyFolders) {
        hideHUD(m_page);
        showHUD(m_page, localizedString(QStringLiteral("Error.Empty")), HudType::Error, true);
        return;
    }
    // compress() takes no level argument and asks CompressionOptions::storedLevel() for it, so the
    // confirmed level has to be stored before the call.
    QNDefaults::set(options->level, QStringLiteral("CompressionLevel"));
    compress(files, options->savePath, options->password);
}

// `files` must hold at least one entry, because the placeholder row borrows the first one's file
// object.
void QNCompressionWorkflow::compress(const QList<QNFile>& files, const QString& savePath,
                                     const QString& password) {
    const int level = CompressionOptions::storedLevel();
    const qint64 volumeSize = CompressionOptions::storedVolumeSize();
    // A job still writing owns its path as much as a file lying there: two jobs of one name
    // must never write one archive.
    const QString path = mainpage::uniqueArchivePath(savePath, [this](const QString& candidate) {
        // QFileInfo::exists() follows links and answers false for one whose target is gone, so the
        // separate isSymLink() test keeps such a name from being taken as free.
        return m_unfinished.contains(candidate) || QFileInfo::exists(candidate) ||
               QFileInfo(candidate).isSymLink();
    });
    m_unfinished.insert(path);

    QNFile placeholder;
    placeholder.actionStatus = QNFileActionStatus::pending;
    // The source object only stands in until the archive exists; compressionDidFinish() replaces
    // it. What identifies the row meanwhile is tmpArchiveObject.
    placeholder.fileObject = files.first().fileObject;
    placeholder.tmpArchiveObject = TmpArchiveFileObject::make(path);
    QNFileListViewController* list = m_page->fileListViewController();
    list->model()->appendFiles({placeholder});
    list->tableView()->scrollToBottom();

    // Saving to the password book can wait for the keychain, so it runs on a pool thread with its
    // own copy of the password and does not hold up the queueing.
    if (!password.isEmpty()) {
        QThreadPool::globalInstance()->start(
            [password] { QNPasswordManager::shared().insertCompressPasswordWithPassword(password); });
    }

    QNAsyncCompressionOperation::Parameters parameters;
    parameters.compressingFiles.assign(files.begin(), files.end());
    parameters.path = path;
    parameters.compressionPassword = password;
    parameters.compressionLevel = level;
    parameters.volumeSize = volumeSize;
    auto operation = std::make_shared<QNAsyncCompressionOperation>(std::move(parameters));

    // A new archive in the download folder is ours, not a download to offer.
    QNMonitorDownloads::shared().stopMonitor();

    QPointer<QNCompressionWorkflow> self(this);
    // The flag is shared so that its value lasts from one report to the next. It is read and
    // written only in the calls posted to this object's thread, so a plain bool will do, whereas
    // jobEnded below is used directly inside the operation's blocks and is atomic.
    auto firstProgressSeen = std::make_shared<bool>(false);
    operation->compressionProgressBlock = [self, path, firstProgressSeen](double progress) {
        if (!self)
            return;
        QMetaObject::invokeMethod(self, [self, path, firstProgressSeen, progress] {
            if (self)
                self->compressionProgressChanged(path, progress, *firstProgressSeen);
        });
    };
    auto jobEnded = std::make_shared<std::atomic<bool>>(false);
    // startDownloadMonitorIfNeeded is copied when the job is queued, so it must be set before
    // compress() is called; assigning it later does not reach jobs already waiting.
    operation->compressionCompletionBlock = [self, path, restart = startDownloadMonitorIfNeeded,
                                             jobEnded](bool succeeded, bool cancelled, QStringList paths,
                                                       std::shared_ptr<QNLABaseWrapper>) {
        *jobEnded = true;
        // Posted to qApp rather than to this object, since a call posted to a destroyed object is
        // dropped and the restart would be lost with it.
        QMetaObject::invokeMethod(qApp, [self, path, restart, succeeded, cancelled, paths] {
            if (self)
                self->compressionCompleted(path, succeeded, cancelled, paths);
            if (restart)
                restart();
        });
    };
    // Cancelled before it started (its row was removed), the job never completes: its path is
    // free again and monitoring goes on all the same.
    operation->setCompletionBlock([self, path, restart = startDownloadMonitorIfNeeded, jobEnded] {
        // A job that reported its end has its cleanup posted already; going on would ask for the
        // monitor restart a second time.
        if (*jobEnded)
            return;
        QMetaObject::invokeMethod(qApp, [self, path, restart] {
            if (self)
                self->m_unfinished.remove(path);
            if (restart)
                restart();
        });
    });
    // Queued last, because the operation may start at once and needs all its blocks in place.
    m_page->operationQueueManager().actionQueue().addOperation(operation);
}

// The first report that finds the row switches it to compressing and redraws it. With reports of
// 0.1 and 0.2, the first goes through updateFile(), the second only through the model and the
// cell's setProgress(). A report that finds no row leaves the flag unset.
void QNCompressionWorkflow::compressionProgressChanged(const QString& path, double progress,
                                                       bool& firstProgressSeen) {
    const auto row = indexOfFile(path);
    if (!row)
        return;
    QNFileListViewController* list = m_page->fileListViewController();
    QNFile file = m_page->files()[*row];
    file.progress = progress;
    if (!firstProgressSeen) {
        file.actionStatus = QNFileActionStatus::compressing;
        list->updateFile(*row, file);
        firstProgressSeen = true;
        return;
    }
    // Later reports move only the indicator; the row is not redrawn for each.
    list->model()->replaceFile(*row, file);
    if (QNActionCell* cell = list->actionCell(*row))
        cell->setProgress(progress);
}

void QNCompressionWorkflow::compressionCompleted(const QString& path, bool succeeded, bool cancelled,
                                                 const QStringList& paths) {
    // The path is released before anything else, so it becomes free even when the row has been
    // removed and the lookup below finds nothing.
    m_unfinished.remove(path);
    if (!paths.isEmpty()) {
        if (succeeded)
            NotificationsManager::shared().showArchiveSuccessNotification(paths.first());
        else
            NotificationsManager::shared().showArchiveFailedNotification(paths.first());
    }
    if (const auto row = indexOfFile(path))
        compressionDidFinish(succeeded, cancelled, paths, *row);
}

// `row` must come from a lookup made just before the call. A cancelled job leaves the list as it
// is and shows no message.
void QNCompressionWorkflow::compressionDidFinish(bool succeeded, bool cancelled, const QStringList& paths,
                                                 int row) {
    QNFileListViewController* list = m_page->fileListViewController();
    if (succeeded && paths.size() == 1) {
        // The library may name a path it did not leave behind.
        if (QFileInfo::exists(paths.first())) {
            const auto object = platform::LocalFile::make(paths.first());
            QNFile file = m_page->files()[row];
            file.actionStatus = QNFileActionStatus::compressingDone;
            file.fileObject = object;
            // Clearing this ends the row's time as a placeholder: indexOfFile() stops matching it,
            // and from here on it stands for the archive named by fileObject.
            file.tmpArchiveObject.reset();
            file.resultPath.reset();
            file.secondaryProgressText.reset();
            file.isPartOfVolume = false;
            file.progress = 100;
            list->updateFile(row, file);
            if (QNDefaults::boolean(QStringLiteral("OpenTargetCompressFolder"), true))
                platform::Workspace::revealItems({object->url()});
            return;
        }
    } else if (!succeeded && cancelled) {
        return;
    }
    // A job that failed without being cancelled ends here, and so does one whose single reported
    // archive is not on disk.
    list->model()->removeRow(row);
    compressionFailed();
}

void QNCompressionWorkflow::compressionFailed() {
    APP_LOG_INFO("Compression failed");
    platform::UsageReports::event(QStringLiteral("Archive_Failed"));
    hideHUD(m_page);
    showHUD(m_page, localizedString(QStringLiteral("Error.Archive")), HudType::Error, true);
}
