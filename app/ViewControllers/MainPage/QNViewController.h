#pragma once

#include "app/Common/Operations/QNFile.h"
#include "app/Common/Shared/MessageChannel.h"
#include "app/ViewControllers/MainPage/QNFooterViewController.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class QFileDialog;
class QNFileListViewController;
class QNCompressionWorkflow;
class QNExtractionWorkflow;
class QNFrameworkAnswers;
class QNIncomingRequests;
class QNOperationQueueManager;
class RatingViewController;

/// The main page, the content of the main window: the file list above the footer. It owns the
/// action queue and its end of the message channel, and wires the page together; requests
/// from outside the window are handled by QNIncomingRequests beside it.
class QNViewController : public QWidget, public QNFooterViewControllerDelegate {
    Q_OBJECT
public:
    /// `openPanel` is the application's one open panel, shared with the window.
    explicit QNViewController(QFileDialog* openPanel, QWidget* parent = nullptr);
    ~QNViewController() override;

    QFileDialog* openPanel() const { return m_openPanel; }
    QNOperationQueueManager& operationQueueManager();
    QNFileListViewController* fileListViewController() const { return m_fileList; }
    QNFooterViewController* footerViewController() const { return m_footer; }
    QNIncomingRequests* incomingRequests() const { return m_incoming.get(); }
    QNExtractionWorkflow* extraction() const { return m_extraction; }
    QNCompressionWorkflow* compression() const { return m_compression; }
    const MessageChannel& wormhole() const { return m_wormhole; }
    /// Whether the page has been shown at least once.
    bool hasAppeared() const { return m_loaded; }
    /// The preview window the page opened last, while it is open.
    QWidget* latestPreviewWindow() const { return m_latestPreviewWindow; }

    const QList<QNFile>& files() const;
    /// The records of the given rows, in the order given; rows that no longer exist are skipped.
    QList<QNFile> records(const QList<int>& rows) const;

    /// Dropped files and the toolbar's Add: appends rows and, when asked in the settings,
    /// previews a single new archive.
    void addFiles(const QList<QUrl>& urls);

    /// Extracts the rows' archives; an empty list is answered with a warning.
    void extractTargetFiles(const QList<QNFile>& files);
    /// Compresses the rows' files; an empty list is answered with a warning.
    void compressFiles(const QList<QNFile>& files);
    /// Stops every job of the action queue, waiting and running, and lets go of the questions
    /// they wait on; returns once each has ended and removed what it had written, or when
    /// `patience` has run out. For quitting: the page answers no further question.
    void stopAllJobs(std::chrono::milliseconds patience);

    /// Where non-empty requests go: QNExtractionWorkflow and QNCompressionWorkflow.
    std::function<void(const QList<QNFile>&)> extractionWorkflow;
    std::function<void(const QList<QNFile>&)> compressionWorkflow;

    /// The main window's support page, which the rating prompt's dislike opens.
    std::function<void()> openSupportPage;
    /// The inline rating prompt, made on first use.
    RatingViewController* ratingVC();
    /// Shows the rating prompt over the list when it is due; checked once, when the page
    /// first shows.
    void showRatingPromptIfNeeded();

    // QNFooterViewControllerDelegate
    void footerDidRequestCompress() override;
    void footerDidRequestExtract() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFileDialog* m_openPanel;
    std::unique_ptr<QNOperationQueueManager> m_operationQueueManager;
    MessageChannel m_wormhole;
    QNFileListViewController* m_fileList;
    QNFooterViewController* m_footer;
    std::unique_ptr<QNIncomingRequests> m_incoming;
    QNExtractionWorkflow* m_extraction;
    QNCompressionWorkflow* m_compression;
    std::shared_ptr<QNFrameworkAnswers> m_answers;
    QPointer<RatingViewController> m_ratingVC;
    QPointer<QWidget> m_latestPreviewWindow;
    bool m_loaded = false;
};
