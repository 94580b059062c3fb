/*
 * Builds the main page and routes its requests: dropped files go to the list, footer clicks become
 * records of the selected rows, and those records go to the extraction or compression workflow.
 * Requests from outside arrive through QNIncomingRequests and use the same entry points, so the
 * empty-list warning is kept in one place. Worker questions go through a shared
 * QNFrameworkAnswers, which has to be closed before the page goes. For quitting, stopAllJobs
 * cancels the queue and keeps events running until the jobs end or time runs out.
 */
#include "app/ViewControllers/MainPage/QNViewController.h"

#include "app/Common/Operations/QNOperationQueueManager.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/AppLogger.h"
#include "app/Controls/QNMessageHUD.h"
#include "app/Preview/ArchivePreviewWindowController.h"
#include "app/Promotion/RatingPrompt.h"
#include "app/Promotion/RatingViewController.h"
#include "app/ViewControllers/MainPage/FileTableView.h"
#include "app/ViewControllers/MainPage/QNCompressionWorkflow.h"
#include "app/ViewControllers/MainPage/QNExtractionWorkflow.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNFrameworkAnswers.h"
#include "app/ViewControllers/MainPage/QNIncomingRequests.h"
#include "archive/QNFileControl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

QNViewController::QNViewController(QFileDialog* openPanel, QWidget* parent)
    : QWidget(parent)
    , m_openPanel(openPanel)
    , m_wormhole(MessageChannel::inApplicationGroup(QStringLiteral("wormhole"))) {
    setObjectName(QStringLiteral("QNViewController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_fileList = new QNFileListViewController(this);
    m_fileList->setObjectName(QStringLiteral("fileListViewController"));
    m_footer = new QNFooterViewController(this);
    m_footer->setObjectName(QStringLiteral("footerViewController"));
    layout->addWidget(m_fileList, 1);
    layout->addWidget(m_footer, 0);

    m_footer->setDelegate(this);
    // This call also creates the queue manager, which is made on first use.
    m_fileList->setOperationQueueManager(&operationQueueManager());
    connect(m_fileList, &QNFileListViewController::filesDropped, this, &QNViewController::addFiles);
    // Each preview is a window of its own, which goes when it is closed.
    connect(
        m_fileList, &QNFileListViewController::showArchivePreviewWindow, this,
        [this](const QNFile& file) { m_latestPreviewWindow = ArchivePreviewWindowController::show(file); });

    // Comes after the list and footer exist, because the handlers registered here work on the file
    // list.
    m_incoming = std::make_unique<QNIncomingRequests>(this);
    m_incoming->registerNotificationObservers();
    m_incoming->listenForMessages();
    m_extraction = new QNExtractionWorkflow(this);
    m_answers = std::make_shared<QNFrameworkAnswers>(this);
    m_extraction->setWrapperDelegate(m_answers);
    // The workflows are reached through replaceable function members, and extractTargetFiles and
    // compressFiles only log the request when one is empty.
    extractionWorkflow = [this](const QList<QNFile>& files) { m_extraction->extractTargetFiles(files); };
    m_compression = new QNCompressionWorkflow(this);
    compressionWorkflow = [this](const QList<QNFile>& files) { m_compression->compressFiles(files); };
}

// Call on the page's thread, as it runs that thread's events. The last wait, for disk writes, gets
// what is left of the patience but at least 1000 ms: of 3000 ms with 500 used it gets 2500, with
// 2600 used it gets 1000 and not 400. The whole call can therefore take longer than the patience
// given.
void QNViewController::stopAllJobs(std::chrono::milliseconds patience) {
    platform::OperationQueue& queue = operationQueueManager().actionQueue();
    // Stopped first, so that a question the close below wakes ends its job as cancelled.
    for (const auto& operation : queue.operations())
        operation->cancel();
    m_answers->close();
    // An extraction ends on this thread, so its completion needs the events that follow.
    const QDeadlineTimer deadline(patience);
    while (queue.operationCount() > 0 && !deadline.hasExpired()) {
        // Queued completions are delivered here, and without this the operation count might never
        // reach zero. Other pending events run as well, so slots of this page can be entered
        // during the loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The count is read again so that the short sleep, which keeps the loop from spinning, is
        // skipped once the last job has ended.
        if (queue.operationCount() > 0)
            QThread::msleep(5);
    }
    if (queue.operationCount() > 0)
        APP_LOG_INFO("{} jobs still running at the end", queue.operationCount());
    // What the ended jobs write, a password that opened an archive among it, is still written.
    m_extraction->waitForDiskWrites(
        std::max(std::chrono::milliseconds(1000),
                 std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration())));
}

// Closing cannot be left to the destructor of QNFrameworkAnswers: that runs only when the last
// shared pointer goes, and the extraction workflow was handed one too.
QNViewController::~QNViewController() {
    // Workers that wait for an answer from this page are let go.
    m_answers->close();
}

QNOperationQueueManager& QNViewController::operationQueueManager() {
    if (!m_operationQueueManager)
        m_operationQueueManager = std::make_unique<QNOperationQueueManager>();
    return *m_operationQueueManager;
}

const QList<QNFile>& QNViewController::files() const {
    return m_fileList->files();
}

// Rows outside the list are dropped without notice: in a list of five, rows 3, 7 and -1 give the
// record of row 3 alone. The result can therefore be shorter than the input or empty. The records
// are copies, so changing them does not change the list.
QList<QNFile> QNViewController::records(const QList<int>& rows) const {
    QList<QNFile> result;
    result.reserve(rows.size());
    for (int row : rows) {
        if (row >= 0 && row < files().size())
            result.append(files()[row]);
    }
    return result;
}

void QNViewController::addFiles(const QList<QUrl>& urls) {
    const QList<int> inserted = m_fileList->appendFiles(urls);
    // The preview opens only when the setting is 1 (unset counts as 0), exactly one URL came in,
    // its name is that of an archive and a row was really inserted. Without that last test
    // min_element would be dereferenced on an empty list.
    if (QNDefaults::integer(QStringLiteral("AddFileBehavior"), 0) == 1 && urls.size() == 1 &&
        QNFileControl::checkNameTypeForArchive(urls.first().toLocalFile()) && !inserted.isEmpty()) {
        m_fileList->setPreviewItemIndex(*std::min_element(inserted.begin(), inserted.end()));
        m_fileList->performShowArchivePreviewWindow();
    }
}

void QNViewController::extractTargetFiles(const QList<QNFile>& files) {
    if (files.isEmpty()) {
        // Any message still showing is taken down before the warning goes up.
        hideHUD(this);
        showHUD(this, localizedString(QStringLiteral("Error.EmptySelection")), HudType::Warning, true);
        return;
    }
    if (extractionWorkflow)
        extractionWorkflow(files);
    else
        APP_LOG_INFO("Extraction asked for {} rows; no extraction workflow", files.size());
}

void QNViewController::compressFiles(const QList<QNFile>& files) {
    if (files.isEmpty()) {
        hideHUD(this);
        showHUD(this, localizedString(QStringLiteral("Error.EmptySelection")), HudType::Warning, true);
        return;
    }
    if (compressionWorkflow)
        compressionWorkflow(files);
    else
        APP_LOG_INFO("Compression asked for {} rows; no compression workflow", files.size());
}

RatingViewController* QNViewController::ratingVC() {
    // The QPointer turns null if the view is deleted elsewhere, and the next call then makes a new
    // one. It starts hidden, so creating it does not show it on the page.
    if (!m_ratingVC) {
        m_ratingVC = new RatingViewController(this);
        m_ratingVC->hide();
    }
    return m_ratingVC;
}

void QNViewController::showRatingPromptIfNeeded() {
    RatingPrompt::Placement placement;
    placement.mainPage = this;
    placement.tableView = m_fileList->tableView();
    // The callback may be run after the page is gone, hence the guarded pointer. It reads
    // openSupportPage when called, so that member can be set after the prompt is shown.
    placement.openSupportPage = [self = QPointer<QNViewController>(this)] {
        if (self && self->openSupportPage)
            self->openSupportPage();
    };
    RatingPrompt::showRatingPromptIfNeeded(*ratingVC(), placement);
}

void QNViewController::footerDidRequestCompress() {
    // With nothing selected the list is empty, and compressFiles answers with its warning.
    compressFiles(records(m_fileList->selectedRows()));
}

void QNViewController::footerDidRequestExtract() {
    extractTargetFiles(records(m_fileList->selectedRows()));
}

void QNViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and do not count as a showing. m_loaded limits the rating check to the first real
    // one, while parked requests are looked for at each.
    if (!event->spontaneous() && !m_loaded) {
        m_loaded = true;
        // Once laid out, so that the prompt is centred on the list as it is shown.
        QTimer::singleShot(0, this, &QNViewController::showRatingPromptIfNeeded);
    }
    // Each showing looks for a request the file manager parked before it started us.
    if (!event->spontaneous())
        m_incoming->handlePendingExtensionTasks();
}
