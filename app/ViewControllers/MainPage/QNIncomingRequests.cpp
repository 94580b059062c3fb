/*
 * Turns requests from outside the main window into rows of the file list, then into extraction,
 * compression or a preview. Menu requests, whether sent as messages or parked, meet in
 * handleFinderExtensionRequest, which checks readability and may ask for a folder before
 * performFinderExtensionAction does the work. Opened files and the auto-extract offer arrive as
 * notifications and skip that check. Work put off by a timer holds persistent indexes, not row
 * numbers, because the list can change in between. Timers and callbacks are bound to this object
 * and lapse with it.
 */
#include "app/ViewControllers/MainPage/QNIncomingRequests.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Shared/AppGroupDefaults.h"
#include "app/Common/Shared/GlobalVariables.h"
#include "app/Common/Shared/WormMessage.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/ServerConfigHelper.h"
#include "app/Controls/QNMessageHUD.h"
#include "app/ViewControllers/MainPage/FileListModel.h"
#include "app/ViewControllers/MainPage/FileListRules.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "archive/QNFileControl.h"
#include "platform/core/AppGroupSuite.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/WindowActivation.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace {

// The window opened for the request, when there is one, comes in front with the focus (and the
// request's activation token); the main window comes forward behind it.
void activateApplication(QWidget* page, QWidget* front) {
    // Without a front window the page's own window takes the focus. With one, the page's window is
    // only shown and raised, and the front window comes last so that it ends on top.
    QWidget* window = page->window();
    if (!front) {
        platform::WindowActivation::bringForward(window);
        return;
    }
    if (window) {
        // A plain show() would leave a minimized window minimized, so that case needs
        // showNormal().
        if (window->isMinimized())
            window->showNormal();
        else
            window->show();
        window->raise();
    }
    platform::WindowActivation::bringForward(front);
}

} // namespace

QNIncomingRequests::QNIncomingRequests(QNViewController* page)
    : QObject(page)
    , m_page(page) {}

void QNIncomingRequests::registerNotificationObservers() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Posted on the configuration's own thread; only settings are written there.
    center.addObserver(kServerConfigLoaded, nullptr, this, [](const platform::Notification&) {
        ServerConfigHelper::storeInUserDefaults(ServerConfigHelper::shared().serverInfo());
    });
    // The file paths travel in the notification's userInfo, while the plain open notification
    // below carries none and openFiles() reads them from the settings.
    center.addObserver(kNotificationGlobalOpenAndExtract, nullptr, this,
                       [this](const platform::Notification& note) { openFilesAndExtract(note.userInfo); });
    center.addObserver(kNotificationGlobalOpen, nullptr, this,
                       [this](const platform::Notification&) { openFiles(); });
}

void QNIncomingRequests::listenForMessages() {
    m_page->wormhole().listen(GlobalVariables::RightMouseIdentifier, WormMessage::archiveClasses(), this,
                              [this](const QVariant& message) { didReceiveWormMessage(message); });
}

void QNIncomingRequests::handlePendingExtensionTasks() {
    // Taken, not only read: the page looks at each showing and whenever the plug-in's address
    // arrives, and each parked request must be performed once.
    std::optional<AppGroupDefaults::RightMouseRequest> request = AppGroupDefaults::takeRightMouseRequest();
    if (!request) {
        std::puts("No Pending Tasks from extension");
        std::fflush(stdout);
        return;
    }
    // The request is moved into the lambda because the local optional is gone when the timer
    // fires. By then the stored copy has been taken, so the lambda holds the only one.
    QTimer::singleShot(settleDelayMs, this, [this, request = std::move(*request)] {
        handleFinderExtensionRequest(request.urls, request.action);
    });
}

void QNIncomingRequests::didReceiveWormMessage(const QVariant& message) {
    // A message that does not convert to a WormMessage is dropped silently.
    if (const auto worm = WormMessage::fromObject(message))
        handleFinderExtensionRequest(worm->selectedUrls(), worm->action());
}

// One unreadable item holds up the whole request: the action runs on all the URLs or, if access is
// refused, on none. An empty list counts as readable and goes straight on. A URL that is not a
// local file gives an empty path and so counts as unreadable.
void QNIncomingRequests::handleFinderExtensionRequest(const QList<QUrl>& urls, WormMessageAction action) {
    QList<QUrl> unreadable;
    for (const QUrl& url : urls) {
        if (!QFileInfo(url.toLocalFile()).isReadable())
            unreadable.append(url);
    }
    if (unreadable.isEmpty()) {
        performFinderExtensionAction(urls, action);
        return;
    }
    const std::optional<QUrl> proposed = mainpage::proposedAccessFolder(unreadable);
    beginChooseFolderSheet(localizedString(QStringLiteral("OpenPanel.SelectFolderForRead.Message")),
                           localizedString(QStringLiteral("OpenPanel.GrantAccess")), proposed,
                           [this, urls, action, proposed](std::optional<QUrl> chosen) {
                               // Only the proposed folder itself counts as granted; a parent or a
                               // sibling is treated like a cancel. Trailing slashes are stripped
                               // first, so /data/in/ matches /data/in. Without a proposal the
                               // outcome is always the error.
                               const bool granted = chosen && proposed &&
                                                    chosen->adjusted(QUrl::StripTrailingSlash) ==
                                                        proposed->adjusted(QUrl::StripTrailingSlash);
                               if (granted)
                                   performFinderExtensionAction(urls, action);
                               else
                                   performFinderExtensionAction(QNError::noreadpermission, action);
                           });
}

// The variant holds either the URLs to work on or the error to show, and both ways end by bringing
// the application forward. The files are added first, because the actions work on the records of
// the rows that addFiles returns. If it returns none, extract and archive end in the page's
// empty-selection warning, while preview does nothing.
void QNIncomingRequests::performFinderExtensionAction(const Outcome& outcome, WormMessageAction action) {
    QWidget* front = nullptr;
    if (const QNError* error = std::get_if<QNError>(&outcome)) {
        showHUD(m_page, localizedDescription(*error), HudType::Error, true);
    } else {
        QNFileListViewController* list = m_page->fileListViewController();
        const QList<int> rows = list->addFiles(std::get<QList<QUrl>>(outcome));
        switch (action) {
        case WormMessageAction::extract:
            m_page->extractTargetFiles(m_page->records(rows));
            break;
        case WormMessageAction::archive:
            m_page->compressFiles(m_page->records(rows));
            break;
        case WormMessageAction::preview:
            if (!rows.isEmpty()) {
                // One preview is opened even for several files, for the topmost of the new rows.
                list->setPreviewItemIndex(*std::min_element(rows.begin(), rows.end()));
                list->performShowArchivePreviewWindow();
                // Read after the preview call, since the page sets this pointer when it opens the
                // window; read earlier, it would name a previous one.
                front = m_page->latestPreviewWindow();
            }
            break;
        }
    }
    // The key is left alone: a parked request was taken when it was read, and what the key holds
    // now is a newer one, parked while this one was on its way.
    activateApplication(m_page, front);
}

void QNIncomingRequests::openFiles() {
    const std::optional<QList<QUrl>> urls = QNDefaults::openedFileURLs();
    if (!urls)
        return;
    QNFileListViewController* list = m_page->fileListViewController();
    const QList<int> inserted = list->appendFiles(*urls);
    for (const QUrl& url : *urls) {
        // A single file that is not an archive stops extraction for the whole batch: with a.zip
        // and b.txt, both are listed and neither is extracted.
        if (!QNFileControl::checkNameTypeForArchive(url.toLocalFile()))
            return; // listed only; the next opening replaces the key
    }
    // Rows may be removed or reordered during the delay. Persistent indexes follow their rows and
    // turn invalid when a row goes, where plain numbers could point at another file.
    QList<QPersistentModelIndex> indexes;
    for (int row : inserted)
        indexes.append(QPersistentModelIndex(list->model()->index(row, 0)));
    QTimer::singleShot(settleDelayMs, this, [this, indexes] {
        QList<int> rows;
        for (const auto& index : indexes) {
            if (index.isValid())
                rows.append(index.row());
        }
        std::sort(rows.begin(), rows.end());
        // Skipped when no row is left, which would otherwise bring up the empty-selection warning
        // for something the user did not select.
        if (!rows.isEmpty())
            m_page->extractTargetFiles(m_page->records(rows));
        if (auto* suite = AppGroupDefaults::sharedSuite())
            suite->remove(QStringLiteral("applicationOpenFromFileUrls"));
    });
}

void QNIncomingRequests::openFilesAndExtract(const QVariantMap& userInfo) {
    const QVariant value = userInfo.value(QStringLiteral("files"));
    // The type is tested before converting because toStringList() would also turn a lone string
    // into a list of one. A missing key gives an invalid variant and is refused here too.
    if (value.metaType() != QMetaType::fromType<QStringList>() &&
        value.metaType() != QMetaType::fromType<QVariantList>())
        return;
    const QStringList paths = value.toStringList();
    if (paths.isEmpty() || paths.first().isEmpty())
        return;
    // Its one poster, the auto-extract offer, sends one path.
    QNFileListViewController* list = m_page->fileListViewController();
    const QList<int> inserted = list->appendFiles({QUrl::fromLocalFile(paths.first())});
    QList<QPersistentModelIndex> indexes;
    for (int row : inserted)
        indexes.append(QPersistentModelIndex(list->model()->index(row, 0)));
    // A zero delay lets the notification's poster return before extraction starts. If the row has
    // gone by then, the empty list reaches extractTargetFiles, which shows its warning.
    QTimer::singleShot(0, this, [this, indexes] {
        QList<int> rows;
        for (const auto& index : indexes) {
            if (index.isValid())
                rows.append(index.row());
        }
        m_page->extractTargetFiles(m_page->records(rows));
    });
}

void QNIncomingRequests::beginChooseFolderSheet(const QString& message, const QString& prompt,
                                                const std::optional<QUrl>& directory,
                                                std::function<void(std::optional<QUrl>)> completion) {
    QFileDialog* panel = m_page->openPanel();
    QWidget* window = m_page->window();
    // The completion is not called on this way out, so a caller must not count on it for cleanup.
    if (!panel || !window || !m_page->isVisible())
        return;
    // The flags are passed along because setParent() without them drops the window type and would
    // embed the panel in the page's window as a plain child.
    panel->setParent(window, panel->windowFlags());
    panel->setWindowModality(Qt::WindowModal);
    panel->setWindowTitle(message);
    panel->setLabelText(QFileDialog::Accept, prompt.isEmpty() ? QString() : prompt);
    // The panel is shared with other users, so the mode, options and filter are set on every call
    // and stay as set here afterwards.
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly, true);
    panel->setOption(QFileDialog::DontResolveSymlinks, false);
    panel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    if (directory)
        panel->setDirectoryUrl(*directory);
    // The handler needs its own connection to remove it, and the connection exists only after
    // connect() returns, hence the shared holder. Left connected to the shared panel, an old
    // completion would run again the next time the panel finished.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(panel, &QDialog::finished, this, [panel, connection, completion](int result) {
            QObject::disconnect(*connection);
            std::optional<QUrl> chosen;
            if (result == QDialog::Accepted && !panel->selectedUrls().isEmpty()) {
                const QUrl url = panel->selectedUrls().first();
                // The path is tested again, so a selection that is not an existing folder reaches
                // the completion as none, just like a cancel.
                if (QFileInfo(url.toLocalFile()).isDir())
                    chosen = url;
            }
            completion(chosen);
        });
    // Returns at once; the result arrives through the finished signal, so the connection has to be
    // made before this.
    panel->open();
}
