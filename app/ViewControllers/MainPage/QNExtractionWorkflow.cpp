/*
 * Turns selected rows into extraction jobs and brings each job's reports back to its row. A
 * request passes through extractTargetFiles(), which filters by name and settles one folder for
 * the whole selection, then batchExtract(), which reads the password book away from the main
 * thread, and then queueExtractions(), which queues one operation for each row still listed.
 * Reports find their row by the file object's hash, since its number may have changed. Password
 * bookkeeping and the rating count go to m_diskWrites, a pool of one thread, so they run in order
 * without blocking the page. The action queue is the page's own and is shared with compression
 * jobs.
 */
#include "app/ViewControllers/MainPage/QNExtractionWorkflow.h"

#include "app/Common/Notifications/NotificationsManager.h"
#include "app/Common/Operations/QNAsyncExtractionOperation.h"
#include "app/Common/Operations/QNExtractionRequest.h"
#include "app/Common/Operations/QNOperationQueueManager.h"
#include "app/Common/Passwords/OffMainThread.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/AppLogger.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/Common/Support/QNSendEmail.h"
#include "app/Controls/QNMessageHUD.h"
#include "app/Preview/QNAfterExtractionSteps.h"
#include "app/Promotion/RatingPrompt.h"
#include "app/Prompts/QNErrorAlert.h"
#include "app/ViewControllers/MainPage/FileListRules.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNIncomingRequests.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "archive/QNFileControl.h"
#include "archive/QNLAWrapper.h"
#include "platform/core/UsageReports.h"
#include "platform/widgets/ApplicationHide.h"
#include "platform/widgets/Sheet.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace {

// Whether the job found its password among those of the password book.
bool triedPasswordBook(const std::shared_ptr<QNLABaseWrapper>& wrapper) {
    // The cast gives null both for an empty wrapper and for one of another type, and either counts
    // as not having used the book.
    const auto* full = dynamic_cast<const QNLAWrapper*>(wrapper.get());
    return full && full->isTry();
}

// A missing path, a plain file and a URL that is not local all give false, so the callers need no
// separate test for existence.
bool isWritableFolder(const QUrl& folder) {
    const QFileInfo info(folder.toLocalFile());
    return info.isDir() && info.isWritable();
}

} // namespace

// The steps object receives a test for an empty action queue and a callback for its end. It is a
// child of this object, so the `this` held by the callback does not outlive its owner.
QNExtractionWorkflow::QNExtractionWorkflow(QNViewController* page)
    : QObject(page)
    , m_page(page)
    , m_afterSteps(new QNAfterExtractionSteps(
          {page, [page] { return page->operationQueueManager().actionQueue().operationCount() == 0; },
           [this](const std::optional<QString>& targetPath) {
               // Without a target path nothing is revealed, but the extraction is still counted.
               if (targetPath)
                   QNExtractionRequest::reveal({QUrl::fromLocalFile(*targetPath)});
               // Counting writes the settings, which waits for a disk that the jobs keep busy.
               m_diskWrites.start([] { RatingPrompt::finishExtraction(std::nullopt); });
           }},
          this)) {
    // One after the other, in the order the jobs ended.
    m_diskWrites.setMaxThreadCount(1);
}

// Returns false if bookkeeping is still running or waiting when the time is up; the writes are not
// cancelled by that.
bool QNExtractionWorkflow::waitForDiskWrites(std::chrono::milliseconds patience) {
    return m_diskWrites.waitForDone(int(patience.count()));
}

// If two rows have the same hash, the upper one is returned and receives the reports of both.
std::optional<int> QNExtractionWorkflow::indexOfFile(size_t hash) const {
    const QList<QNFile>& files = m_page->files();
    for (int row = 0; row < files.size(); ++row) {
        if (files[row].fileObject && files[row].fileObject->hash() == hash)
            return row;
    }
    return std::nullopt;
}

void QNExtractionWorkflow::extractTargetFiles(const QList<QNFile>& files) {
    if (files.isEmpty()) {
        hideHUD(m_page);
        showHUD(m_page, localizedString(QStringLiteral("Error.EmptySelection")), HudType::Warning, true);
        return;
    }
    // An empty setting means each archive proposes the folder it lies in: /a/b/c.zip gives /a/b,
    // with the file name and the trailing slash removed. A configured folder is proposed for every
    // archive instead.
    const QString configured = QNDefaults::object(QStringLiteral("FilesExtractFolder")).toString();
    QList<QNFile> archives;
    QList<QUrl> candidates;
    for (const QNFile& file : files) {
        const QString name = file.fileObject->name();
        if (QNFileControl::checkNameTypeForEXE(name)) {
            hideHUD(m_page);
            showHUD(m_page, localizedString(QStringLiteral("Error.Invalid.EXE.Files")), HudType::Error, true);
        }
        if (!QNFileControl::checkNameTypeForArchive(name)) {
            APP_LOG_INFO("File {} does not have a archive extension, extraction on it was skipped.",
                         LogSafe(name));
            continue;
        }
        // Both lists grow together, one candidate folder for each accepted archive.
        archives.append(file);
        candidates.append(configured.isEmpty() ? file.fileObject->url().adjusted(QUrl::RemoveFilename |
                                                                                 QUrl::StripTrailingSlash)
                                               : QUrl::fromLocalFile(configured));
    }
    if (archives.isEmpty()) {
        showHUD(m_page, localizedString(QStringLiteral("Error.NoValidArchiveFiles")), HudType::Warning, true);
        return;
    }
    // The result is dereferenced without a test, which relies on `candidates` not being empty; the
    // return above for an empty `archives` ensures that.
    const QUrl destination = *mainpage::resolveDestination(candidates);
    APP_LOG_INFO("Extraction Destination resolved to:{}", LogSafe(destination.toString()));
    // A grant is the user's consent; whether the job can write there is the folder's to say, and
    // a folder it cannot write gets the sheet, never a job that fails as if the archive were bad.
    QNBookMarkCacher::shared().startAccessing(destination);
    // Tested after startAccessing(), so the answer reflects whatever access that call opened up.
    if (isWritableFolder(destination)) {
        APP_LOG_INFO("actionUnarchive check bookmark is valid:{}", LogSafe(destination.toLocalFile()));
        batchExtract(archives, destination);
        return;
    }
    APP_LOG_INFO("actionUnarchive askForOpenFilePath:{}", LogSafe(destination.toLocalFile()));
    // Only the files that passed the name check are carried along, by value, because the folder is
    // chosen later. The resolved destination is handed to the sheet as well.
    m_page->incomingRequests()->beginChooseFolderSheet(
        localizedString(QStringLiteral("OpenPanel.SelectExtractLocation.Message")),
        localizedString(QStringLiteral("OpenPanel.ExtractHere")), destination,
        [this, archives](std::optional<QUrl> folder) { extractionFolderChosen(folder, archives); });
}

// A dismissed sheet ends the request silently. A chosen folder that cannot be written ends it with
// an error; the sheet is not opened a second time.
void QNExtractionWorkflow::extractionFolderChosen(const std::optional<QUrl>& folder,
                                                  const QList<QNFile>& files) {
    if (!folder)
        return;
    QNBookMarkCacher::shared().store({*folder});
    if (!isWritableFolder(*folder)) {
        hideHUD(m_page);
        showHUD(m_page, localizedString(QStringLiteral("Error.NoWritePermission")), HudType::Error, true);
        return;
    }
    batchExtract(files, *folder);
}

// One reading of the book serves the whole batch. The files are copied into both steps, so changes
// to the list meanwhile do not alter what was asked for; rows that have gone are sorted out in
// queueExtractions().
void QNExtractionWorkflow::batchExtract(const QList<QNFile>& files, const QUrl& destination) {
    // The book's key comes from the keychain, which may wait for a prompt: the book is read on
    // the keychain's thread, and the jobs are queued here once it has been read.
    passwords::offMainThread(
        this, [files] { return QNExtractionRequest::BookReading::read(files); },
        [this, files, destination](const QNExtractionRequest::BookReading& book) {
            queueExtractions(files, destination, book);
        });
}

void QNExtractionWorkflow::queueExtractions(const QList<QNFile>& files, const QUrl& destination,
                                            const QNExtractionRequest::BookReading& book) {
    QPointer<QNExtractionWorkflow> self(this);
    for (const QNFile& file : files) {
        // A row removed while the book was read has no job to start.
        if (!indexOfFile(file.fileObject->hash()))
            continue;
        QNAsyncExtractionOperation::Parameters parameters;
        parameters.request = QNExtractionRequest::make(file, destination.toLocalFile(), book);
        parameters.isPartOfVolume = file.isPartOfVolume;
        parameters.delegate = m_delegate;
        // Copied before `parameters` is moved into the operation, because the completion block
        // needs the request afterwards for the password bookkeeping.
        const QNExtractionRequest request = parameters.request;
        auto operation = std::make_shared<QNAsyncExtractionOperation>(std::move(parameters));
        // The blocks keep the hash, not the row number. If the file is queued from row 3 and row 1
        // is then removed, its reports still reach it at row 2.
        const size_t hash = file.fileObject->hash();
        // Every block comes back to the page's thread, and does nothing once the page is gone.
        auto onPage = [self](std::function<void(QNExtractionWorkflow*)> work) {
            if (!self)
                return;
            QMetaObject::invokeMethod(self, [self, work] {
                if (self)
                    work(self);
            });
        };
        operation->startedParsingBlock = [onPage, hash] {
            onPage([hash](QNExtractionWorkflow* workflow) {
                if (const auto row = workflow->indexOfFile(hash))
                    workflow->setRow(*row, QNFileActionStatus::extractionParsing, 0);
            });
        };
        operation->extractionProgressBlock = [onPage, hash](double fraction) {
            onPage([hash, fraction](QNExtractionWorkflow* workflow) {
                if (const auto row = workflow->indexOfFile(hash))
                    workflow->setRow(*row, QNFileActionStatus::extracting, fraction);
            });
        };
        // Order matters on the page's thread: the notification first, then the folder step is
        // posted, then the row is updated and junk files are removed.
        operation->extractionCompletionBlock =
            [onPage, hash, request](bool succeeded, bool cancelled, std::optional<QString> resultPath,
                                    std::shared_ptr<QNLABaseWrapper> wrapper) {
                onPage([=](QNExtractionWorkflow* workflow) {
                    if (resultPath) {
                        if (succeeded)
                            NotificationsManager::shared().showExtractSuccessNotification(*resultPath);
                        else
                            NotificationsManager::shared().showExtractFailedNotification(*resultPath);
                    }
                    // The folder step runs after this block, once the row shows the result.
                    if (succeeded && resultPath) {
                        QPointer<QNAfterExtractionSteps> steps(workflow->m_afterSteps);
                        // This already runs on the page's thread, where a default invocation would
                        // call the step at once, before the row is set below. The queued
                        // connection puts it off until this block has returned.
                        QMetaObject::invokeMethod(
                            steps,
                            [steps, path = *resultPath] {
                                if (steps)
                                    steps->finishExtractedFolder(path);
                            },
                            Qt::QueuedConnection);
                    }
                    // A row removed meanwhile does not take back the notification or the folder
                    // step, but the password bookkeeping and the junk removal are left out.
                    const auto row = workflow->indexOfFile(hash);
                    if (!row)
                        return;
                    workflow->handleExtractResult(succeeded, cancelled, resultPath, *row, wrapper, request);
                    workflow->m_afterSteps->removeJunkFiles(resultPath);
                });
            };
        // This belongs to the operation itself rather than to its extraction result, and it drives
        // the count of remaining jobs. The name is copied because the row may be gone by then.
        operation->setCompletionBlock([self, name = file.fileObject->name()] {
            if (self)
                QMetaObject::invokeMethod(self, [self, name] {
                    if (self)
                        self->extractionOperationFinished(name);
                });
        });
        operation->setQueuePriority(platform::Operation::priorityVeryLow);
        m_page->operationQueueManager().actionQueue().addOperation(operation);
        // The job may already be running. Reports sent from its thread wait in the event queue
        // until this function returns, so pending is written before them and does not overwrite a
        // later status.
        if (const auto row = indexOfFile(hash))
            setRow(*row, QNFileActionStatus::pending, m_page->files()[*row].progress);
    }
}

// `row` must be valid at the time of the call, so callers look it up immediately before. The entry
// is copied, changed and handed back through updateFile(), which keeps its other fields.
void QNExtractionWorkflow::setRow(int row, QNFileActionStatus status, double progress,
                                  std::optional<QString> resultPath) {
    QNFile file = m_page->files()[row];
    file.actionStatus = status;
    file.progress = progress;
    // No path means no change: a result path the row already has is kept, not cleared.
    if (resultPath)
        file.resultPath = resultPath;
    m_page->fileListViewController()->updateFile(row, file);
}

void QNExtractionWorkflow::handleExtractResult(bool succeeded, bool cancelled,
                                               const std::optional<QString>& resultPath, int row,
                                               const std::shared_ptr<QNLABaseWrapper>& wrapper,
                                               const QNExtractionRequest& request) {
    // Only a job that was cancelled without succeeding is left out, since it says nothing about
    // the password. The bookkeeping may also come back empty, and then nothing is queued.
    if (wrapper && (succeeded || !cancelled))
        if (auto bookkeeping = request.passwordBookkeeping(succeeded, *wrapper))
            m_diskWrites.start(std::move(bookkeeping));
    if (succeeded) {
        platform::UsageReports::event(triedPasswordBook(wrapper)
                                          ? QStringLiteral("Extract_TryPasswordBook_Success")
                                          : QStringLiteral("Extract_Success"));
        setRow(row, QNFileActionStatus::extractingDone, 100, resultPath);
    } else if (cancelled) {
        setRow(row, QNFileActionStatus::cancelled, 0);
    } else {
        setRow(row, QNFileActionStatus::error, 0);
        // The row is read again after setRow(), so the handler gets the entry with its error
        // status.
        handleExtractError(wrapper, m_page->files()[row]);
    }
}

// The causes are tried from the most specific to the most general and the first match ends the
// search, so one failure gives one message. A failed password on a multi-volume archive, for
// instance, is reported as a password error. Without a wrapper there is no cause to name, and the
// row's error status is all that shows.
void QNExtractionWorkflow::handleExtractError(const std::shared_ptr<QNLABaseWrapper>& wrapper,
                                              const QNFile& file) {
    if (!wrapper)
        return;
    APP_LOG_INFO("actionUnarchive handleExtractError file:{}", LogSafe(file.fileObject->path()));
    auto toast = [this](const QString& text) { showHUD(m_page, text, HudType::Error, true); };
    const auto pwd = wrapper->inputPwdStruct();
    if (pwd && pwd->pwdFailedBreak) {
        if (triedPasswordBook(wrapper)) {
            platform::UsageReports::event(QStringLiteral("Extract_TryPasswordBook_Failed"));
        } else {
            platform::UsageReports::event(QStringLiteral("Extract_Password_Failed"));
        }
        toast(localizedString(QStringLiteral("Error.Password")));
        return;
    }
    // Both conditions are needed: the same parse error on an archive that is not split falls
    // through to the general handling.
    if (wrapper->isVolumes() && wrapper->parseError() == 2) {
        toast(localizedString(QStringLiteral("Error.MissingOtherVolumes")));
        return;
    }
    // Counted only for failures that neither the password nor the missing volumes explain.
    platform::UsageReports::event(QStringLiteral("Extract_Failed"));
    if (QNFileControl::checkNameTypeForDMS(file.fileObject->name())) {
        toast(localizedString(QStringLiteral("Error.Invalid.DMS.Files")));
        return;
    }
    // What is left gets an alert on the page's window with the file's URL, not a passing message.
    showErrorAlert(QNError::extractError, m_page->window(), file.fileObject->url());
}

// `remaining` covers the whole action queue, so a compression job that is waiting or running also
// keeps the application from hiding.
void QNExtractionWorkflow::extractionOperationFinished(const QString& fileName) {
    const int remaining = m_page->operationQueueManager().actionQueue().operationCount();
    std::printf(":::QNAsyncExtractionOperation for %s completed, %d to go.\n", qPrintable(fileName),
                remaining);
    // Output to a pipe or a file is buffered in blocks, so without the flush the line could appear
    // much later than the job's end.
    std::fflush(stdout);
    if (remaining == 0 && QNDefaults::boolean(QStringLiteral("autoExitOnTaskCompletion"), true)) {
        APP_LOG_INFO("No more peding tasks app will minimize");
        // The application hides itself, not only this window: the preferences or the tutorial
        // go with it, as they do with Hide Braxen.
        platform::ApplicationHide::shared().hide();
    }
}
