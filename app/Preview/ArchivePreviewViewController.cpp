/*
 * Shows an archive's entries beside a preview pane and gets entries out of it by preview, opening,
 * dragging or extraction. `loadPreview` lists the archive and fills the model; until then
 * `m_rootItems` is unset and choosing an entry does nothing. Preview, opening, drag and extraction
 * of selected entries share `m_previewWrapper` and run through `extractEntries`, which writes into
 * a cache that later requests reuse. Extracting everything uses a wrapper of its own. Job
 * callbacks arrive later, so they hold the controller by `QPointer` and check it before use.
 */
#include "app/Preview/ArchivePreviewViewController.h"

#include "app/Common/Operations/QNExtractionRequest.h"
#include "app/Common/Passwords/OffMainThread.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/QNUtil.h"
#include "app/Controls/HudType.h"
#include "app/Controls/QNMessageHUD.h"
#include "app/Controls/SpinningProgressIndicatorLayer.h"
#include "app/Preview/ArchiveEntryFilter.h"
#include "app/Preview/ArchiveEntryModel.h"
#include "app/Preview/ArchiveOutlineView.h"
#include "app/Preview/EntryCopier.h"
#include "app/Preview/PreviewPasswordResponder.h"
#include "app/Preview/PreviewPasswords.h"
#include "app/Preview/ui_ArchivePreviewViewController.h"
#include "app/Promotion/VideoPromoteView.h"
#include "app/Prompts/UnarchiveProgressViewController.h"
#include "archive/QNFileControl.h"
#include "archive/QNLAWrapper.h"
#include "platform/core/UsageReports.h"
#include "platform/core/Workspace.h"
#include "platform/widgets/QuickLookView.h"
#include "platform/widgets/Sheet.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextStream>
#include <algorithm>
#include <any>

namespace {

// `Qt::endl` flushes, so a line appears at once even while a long job is running.
void say(const QString& line) {
    QTextStream(stdout) << line << Qt::endl;
}

// Rows in the order the outline shows them: by the rows from the top down to each.
std::vector<int> rowPath(QModelIndex index) {
    // The path is collected from the entry upwards and then reversed. Row 2 inside the folder at
    // row 0 gives {0, 2}, which sorts after the folder's own {0} and before the next top-level row
    // {1}.
    std::vector<int> path;
    for (; index.isValid(); index = index.parent())
        path.push_back(index.row());
    std::reverse(path.begin(), path.end());
    return path;
}

// The progress sheet of one job: made with the job, shown at its first progress above 0 and
// ended by its completion. Cancel only asks the job to stop; the sheet stays until it has.
class JobSheet {
public:
    // The window is the sheet's parent and may delete it, which is why it is held by `QPointer`
    // and the methods below test it.
    JobSheet(QWidget* window, const QString& name, std::function<void()> cancel)
        : m_sheet(new UnarchiveProgressViewController(window)) {
        m_sheet->setObjectName(name);
        m_sheet->buttonActionHandler = std::move(cancel);
    }
    void progress(double fraction) {
        // A job that ends before reporting progress above 0 never shows its sheet, so quick jobs
        // do not flash a window.
        if (fraction <= 0 || !m_sheet)
            return;
        if (!m_presented) {
            m_presented = true;
            platform::Sheet::present(m_sheet, m_sheet, [](int) {});
        }
        m_sheet->updateProgress(fraction);
    }
    void dismiss() {
        if (!m_sheet)
            return;
        if (m_presented)
            m_sheet->done(QDialog::Rejected); // a presented sheet deletes itself once finished
        else
            m_sheet->deleteLater();
    }

private:
    QPointer<UnarchiveProgressViewController> m_sheet;
    bool m_presented = false;
};

// The name is appended to a folder path when entries are copied out, so it must be one plain path
// component: "a.txt" passes, while "a/b", "..", "." and an empty name are refused.
bool isUsableName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

// Builds the parts in an order the connections depend on: the outline gets its model before its
// selection model is connected, since `setModel` installs a new selection model.
ArchivePreviewViewController::ArchivePreviewViewController(std::shared_ptr<PreviewPrompts> prompts,
                                                           QWidget* parent, PasswordMemory memory)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ArchivePreviewViewController>())
    , m_prompts(prompts ? std::move(prompts) : PreviewPrompts::standard())
    , m_previewWrapper(QNLAPreviewWrapper::create()) {
    m_ui->setupUi(this);
    m_passwords = new PreviewPasswords(this, m_prompts, memory, m_previewWrapper);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { stopJobs(); });

    // 1. The viewer.
    setUpPreviewView();
    // 2. The search box, hidden until search is switched on.
    searchView()->setVisible(false);
    searchView()->setFrameShape(QFrame::StyledPanel);
    searchField()->setPlaceholderText(
        localizedString(QStringLiteral("ArchivePreviewViewController.Search.Placeholder")));
    // The text counts only once the user ends the entry, so a long tree is judged once.
    connect(searchField(), &QLineEdit::returnPressed, this, [this] {
        if (searchField()->text().isEmpty())
            searchFieldDidEndSearching();
        else
            searchFieldDidStartSearching();
    });
    // Clearing the field ends a search without waiting for Return. The test on the filter avoids a
    // second reload when no search was in force. The lambda uses `m_model`, which is created
    // further down, so the field's text must not be changed before that.
    connect(searchField(), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty() && !m_model->filter().searchIsEmpty())
            searchFieldDidEndSearching();
    });
    // 3. The pane's placeholder.
    previewLabel()->setText(QString());
    progressCircle()->setVisible(false);
    // 4, 5. The outline and its columns.
    m_model = new ArchiveEntryModel(this);
    ArchiveOutlineView* outline = archiveContentListView();
    outline->setModel(m_model);
    outline->header()->setSectionResizeMode(ArchiveEntryModel::NameColumn, QHeaderView::Stretch);
    outline->header()->setSectionResizeMode(ArchiveEntryModel::SizeColumn, QHeaderView::Interactive);
    outline->header()->setSectionResizeMode(ArchiveEntryModel::TypeColumn, QHeaderView::Interactive);
    outline->header()->resizeSection(ArchiveEntryModel::SizeColumn, 90);
    outline->header()->resizeSection(ArchiveEntryModel::TypeColumn, 150);
    outline->header()->setMinimumSectionSize(60);
    // Only a choice previews: Qt also makes a row current when the outline gets the focus, a
    // popover closes or a search ends, and that row may be an entry of hundreds of megabytes.
    connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, outline](const QItemSelection& selected) {
                QItemSelectionModel* selection = outline->selectionModel();
                // The current row is preferred if it is selected. Otherwise, as when a click takes
                // the current row out of the selection, the last newly selected row is used, and
                // if nothing was added the pane stays as it is.
                const QModelIndex current = outline->currentIndex();
                if (current.isValid() && selection->isRowSelected(current.row(), current.parent()))
                    previewSelectedItem(current.siblingAtColumn(0));
                else if (!selected.isEmpty())
                    previewSelectedItem(selected.indexes().last().siblingAtColumn(0));
            });
    connect(outline, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        say(QStringLiteral("double click at row : %1 colum: %2").arg(index.row()).arg(index.column()));
        // The double click can fall on any column; entries are looked up through column 0.
        openEntry(index.siblingAtColumn(0));
    });
    connect(outline, &ArchiveOutlineView::escapePressed, this, &ArchivePreviewViewController::closeRequested);
    // 6. Entries are dragged out as files, copied only.
    outline->setDragDataProvider([this](const QModelIndexList& rows) {
        Items entries;
        for (const QModelIndex& row : rows)
            if (auto item = m_model->itemAt(row))
                entries.push_back(item);
        return dragData(entries);
    });

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("contextMenu"));
    m_extractSelectedMenuItem = m_contextMenu->addAction(
        localizedString(QStringLiteral("ArchivePreviewViewController.Menu.ExtractSelected")));
    m_extractSelectedMenuItem->setObjectName(QStringLiteral("extractSelectedMenuItem"));
    connect(m_extractSelectedMenuItem, &QAction::triggered, this, [this] { beginExtractSelected(); });
    // The menu acts on the selection and not on the row under the pointer, so without a selection
    // it does not open.
    connect(outline, &QWidget::customContextMenuRequested, this, [this, outline](const QPoint& at) {
        if (outline->selectionModel()->hasSelection())
            m_contextMenu->popup(outline->viewport()->mapToGlobal(at));
    });

    // Extra width is shared 3 to 2 between outline and pane: of 100 added pixels, about 60 go to
    // the outline.
    m_ui->spliteView->setStretchFactor(0, 3);
    m_ui->spliteView->setStretchFactor(1, 2);
}

ArchivePreviewViewController::~ArchivePreviewViewController() {
    stopJobs();
}

QFrame* ArchivePreviewViewController::searchView() const {
    return m_ui->searchView;
}
QLineEdit* ArchivePreviewViewController::searchField() const {
    return m_ui->searchField;
}
QSplitter* ArchivePreviewViewController::spliteView() const {
    return m_ui->spliteView;
}
ArchiveOutlineView* ArchivePreviewViewController::archiveContentListView() const {
    return m_ui->archiveContentListView;
}
QWidget* ArchivePreviewViewController::previewContainerView() const {
    return m_ui->previewContainerView;
}
QLabel* ArchivePreviewViewController::previewLabel() const {
    return m_ui->previewLabel;
}
QProgressBar* ArchivePreviewViewController::progressCircle() const {
    return m_ui->progressCircle;
}

// Empty while no archive is set; callers that need a real path check `m_previewFile` first.
QString ArchivePreviewViewController::archivePath() const {
    return m_previewFile && m_previewFile->fileObject ? m_previewFile->fileObject->url().toLocalFile()
                                                      : QString();
}

QWidget* ArchivePreviewViewController::sheetWindow() const {
    return window();
}

// Runs when the application is about to quit and again from the destructor, so each step has to
// bear being repeated.
void ArchivePreviewViewController::stopJobs() {
    m_previewWrapper->stopExtractSelectedEntries();
    m_passwords->detach();
    cancelDragPreparation();
}

// The archive and the password responder are set before the listing starts, because the listing
// itself may need a password. Without an archive the call does nothing.
void ArchivePreviewViewController::loadPreview() {
    if (!m_previewFile || !m_previewFile->fileObject)
        return;
    window()->setWindowTitle(m_previewFile->fileObject->url().fileName());
    m_previewWrapper->setArchiveObject(*m_previewFile);
    m_passwords->setArchive(*m_previewFile);
    m_previewWrapper->setDelegate(m_passwords->responder());

    auto* spinner = new SpinningProgressIndicatorLayer(archiveContentListView());
    spinner->setObjectName(QStringLiteral("listingSpinner"));
    spinner->resize(30, 30);
    spinner->move((archiveContentListView()->width() - 30) / 2,
                  (archiveContentListView()->height() - 30) / 2);
    spinner->show();
    spinner->startAnimation();
    // The spinner is a child of the outline and can be deleted with it before the listing ends, so
    // it is tracked separately from the controller.
    QPointer<SpinningProgressIndicatorLayer> shownSpinner = spinner;

    m_passwords->listingStarted();
    QPointer<ArchivePreviewViewController> self = this;
    m_previewWrapper->loadPreviewArchiveItems(
        archivePath(), [self, shownSpinner](Items roots, bool success, QNLABaseWrapper& wrapper) {
            if (shownSpinner) {
                shownSpinner->stopAnimation();
                shownSpinner->deleteLater();
            }
            if (!self)
                return;
            // On failure the model and `m_rootItems` stay as they were; after a first listing that
            // fails, entries can thus be neither previewed nor opened.
            if (!success) {
                self->showExtractionError(&wrapper);
                return;
            }
            self->m_passwords->listingSucceeded();
            // The controller keeps its own copy of the list before the other is moved into the
            // model.
            self->m_rootItems = roots;
            self->m_model->setRootItems(std::move(roots));
            // The model has just judged the new tree with its previous filter; this applies the
            // current type options and search text.
            self->reloadOutline();
        });
}

void ArchivePreviewViewController::showExtractionError(const QNLABaseWrapper* wrapper) {
    if (!wrapper)
        return;
    QString text;
    // The most specific cause wins: a failed password comes before missing volumes, and both
    // before the general text.
    const auto pwd = wrapper->inputPwdStruct();
    if (pwd && pwd->pwdFailedBreak)
        text = m_prompts->passwordFailureText();
    else if (wrapper->isVolumes() && wrapper->parseError() == 2)
        text = localizedString(QStringLiteral("Error.MissingOtherVolumes"));
    else
        text = localizedString(QStringLiteral("Error.Extract.Support"));
    showHUD(this, text, HudType::Error, true);
}

// Stores the options only; the outline changes at the next `reloadOutline`.
void ArchivePreviewViewController::setFilterOptions(FilterStates states) {
    m_filterOptions = std::move(states);
}

// Applies the type options and search text, and carries the view's state over the model reset.
// Indexes do not survive a reset, so open folders, selected rows and the current row are
// remembered as item pointers. These stay valid because `setFilter` keeps the nodes that own the
// items.
void ArchivePreviewViewController::reloadOutline() {
    ArchiveOutlineView* outline = archiveContentListView();
    // A reset forgets which folders were open and what was selected; both come back.
    std::vector<const Item*> expanded;
    for (const QModelIndex& folder : m_model->expandableIndexes())
        if (outline->isExpanded(folder))
            expanded.push_back(m_model->itemAt(folder).get());
    std::vector<const Item*> selected;
    for (const QModelIndex& row : outline->selectionModel()->selectedRows())
        selected.push_back(m_model->itemAt(row).get());
    const Item* current = m_model->itemAt(outline->currentIndex()).get();

    m_model->setFilter(ArchiveEntryFilter(m_filterOptions, searchField()->text()));

    // An entry the new filter hides has no valid index and is left out of the restored state.
    for (const Item* item : expanded)
        if (const QModelIndex index = m_model->indexOf(item); index.isValid())
            outline->setExpanded(index, true);
    // With the signals on, restoring the selection would reach the `selectionChanged` handler and
    // start a preview, possibly with an extraction.
    const QSignalBlocker quiet(outline->selectionModel()); // the pane keeps what it shows
    QItemSelection selection;
    for (const Item* item : selected)
        if (const QModelIndex index = m_model->indexOf(item); index.isValid())
            selection.select(index, index.siblingAtColumn(ArchiveEntryModel::ColumnCount - 1));
    outline->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // `NoUpdate` moves the current row without touching the selection just restored.
    if (const QModelIndex index = m_model->indexOf(current); index.isValid())
        outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void ArchivePreviewViewController::searchFieldDidStartSearching() {
    reloadOutline();
    // Matches may lie deep inside closed folders, so the whole filtered tree is opened.
    archiveContentListView()->expandAll();
}

void ArchivePreviewViewController::searchFieldDidEndSearching() {
    // The field is empty at this point, so the new filter has no search. Folders opened for the
    // search are still expanded and have shown children, so the reload opens them again.
    reloadOutline();
}

void ArchivePreviewViewController::setUpPreviewView() {
    if (!m_preview) {
        m_preview = new platform::QuickLookView(previewContainerView());
        m_preview->setObjectName(QStringLiteral("preview"));
        // The cast is unchecked: the container in the ui file must have a grid layout.
        auto* grid = static_cast<QGridLayout*>(previewContainerView()->layout());
        grid->addWidget(m_preview, 0, 0);
        // The placeholder and the progress stay above the viewer.
        m_ui->previewLabel->raise();
        m_ui->progressCircle->raise();
    }
    // The archive is not known yet; the window shows it once it is (`showArchive()`).
    m_previewFileUrl.reset();
    showPreview();
}

// Puts the archive itself into the pane, whereas choosing an entry points `m_previewFileUrl` at
// that entry's cached copy.
void ArchivePreviewViewController::showArchive() {
    if (!m_previewFile || !m_previewFile->fileObject)
        return;
    m_previewFileUrl = m_previewFile->fileObject->url();
    showPreview();
}

// Shows whatever `m_previewFileUrl` names and does nothing while it is unset, as during
// construction. The allowed root is set before the file, since it depends on which file is coming:
// none for the archive, the cache folder for an extracted entry.
void ArchivePreviewViewController::showPreview() {
    if (!m_previewFileUrl)
        return;
    const QString path = m_previewFileUrl->toLocalFile();
    // Besides the archive itself, the viewer shows only what lies in the cache.
    if (path == archivePath())
        m_preview->setAllowedRoot(QString());
    else if (m_rootItems && !m_rootItems->empty())
        m_preview->setAllowedRoot(EntryCopier::cacheFolder(archivePath(), *m_rootItems->front()));
    m_preview->showFile(path);
    previewLabel()->setVisible(false);
    progressCircle()->setVisible(false);
    // One banner at most: one left from an earlier entry would open that entry's file.
    if (m_showsMediaBanner && QNUtil::file(*m_previewFileUrl, QStringLiteral("public.audiovisual-content"))) {
        platform::UsageReports::event(QStringLiteral("VideoPromoteView_ShownFromExtracter"));
        VideoPromoteView* banner = VideoPromoteView::showIn(previewContainerView(), *m_previewFileUrl);
        connect(banner, &VideoPromoteView::usageEvent, banner,
                [](const QString& name) { platform::UsageReports::event(name); });
    } else {
        VideoPromoteView::removeFrom(previewContainerView());
    }
}

// Shows an entry's cached copy at once if there is one, and otherwise extracts the entry first. A
// folder with no copy is left alone, so choosing it does not unpack its contents.
void ArchivePreviewViewController::previewSelectedItem(const QModelIndex& row) {
    if (!m_rootItems || !m_previewFile || !row.isValid())
        return;
    const Item::Ptr item = m_model->itemAt(row);
    if (!item)
        return;
    const auto temporary = EntryCopier::temporaryPath(archivePath(), *item);
    if (!temporary)
        return;
    // Recorded before the cache is checked, so that a choice served from the cache also overrules
    // an extraction still running for an earlier entry.
    m_paneEntry = item;
    say(QStringLiteral("Preview Temp Path:") + *temporary);
    // An empty file does not count as a usable copy here, so such an entry is extracted again.
    if (EntryCopier::isNonEmptyFile(*temporary)) {
        say(QStringLiteral("file exist:") + *temporary);
        m_previewFileUrl = QUrl::fromLocalFile(*temporary);
        showPreview();
        return;
    }
    if (isDirectoryEntry(item.get()))
        return;
    m_passwords->entryExtractionStarted();
    QPointer<ArchivePreviewViewController> self = this;
    // The job is captured by value, with the path fixed now; when it completes, another entry may
    // already be chosen.
    EntryJob job = paneEntryJob();
    job.done = [self, item, path = *temporary](const QString&) {
        if (!self)
            return;
        self->progressCircle()->setVisible(false);
        self->m_passwords->entryExtractionSucceeded();
        // A later choice has taken the pane over meanwhile: the copy stays for it.
        if (self->m_paneEntry.lock() != item)
            return;
        self->m_previewFileUrl = QUrl::fromLocalFile(path);
        self->showPreview();
    };
    extractEntries({item}, std::move(job));
}

// Like `previewSelectedItem`, but the copy goes to the desktop and the pane keeps its content.
// Mere existence is enough here, so an empty file or a folder already in the cache can be opened
// too.
void ArchivePreviewViewController::openEntry(const QModelIndex& row) {
    if (!m_rootItems || !m_previewFile)
        return;
    const Item::Ptr item = m_model->itemAt(row);
    if (!item)
        return;
    const auto temporary = EntryCopier::temporaryPath(archivePath(), *item);
    if (!temporary)
        return;
    // The folder is worked out now and captured, so the check in `open` does not depend on which
    // archive is set when the extraction ends.
    const QString root = EntryCopier::cacheFolder(archivePath(), *item);
    auto open = [root](const QString& path) {
        // Handed to the desktop's default handler as a document; a link out of the cache is
        // not handed over at all.
        if (platform::QuickLookView::resolveInside(path, root))
            platform::Workspace::open(QUrl::fromLocalFile(path));
    };
    if (EntryCopier::exists(*temporary)) {
        say(QStringLiteral("file exist:") + *temporary);
        open(*temporary);
        return;
    }
    if (isDirectoryEntry(item.get()))
        return;
    QPointer<ArchivePreviewViewController> self = this;
    EntryJob job = paneEntryJob();
    job.done = [self, open, path = *temporary](const QString&) {
        if (self)
            self->progressCircle()->setVisible(false);
        open(path);
    };
    extractEntries({item}, std::move(job));
}

// The parts that preview and opening have in common: they drive the pane's progress circle and
// hide it on failure. `done` is left unset, and the caller must hide the circle there.
ArchivePreviewViewController::EntryJob ArchivePreviewViewController::paneEntryJob() {
    QPointer<ArchivePreviewViewController> self = this;
    std::weak_ptr<QNLAPreviewWrapper> wrapper = m_previewWrapper;
    EntryJob job;
    job.start = [self] {
        self->progressCircle()->setValue(0);
        self->progressCircle()->setVisible(true);
    };
    job.progress = [self](double fraction) {
        say(QString::number(fraction));
        // The bar counts in thousandths, so 0.25 becomes 250; its maximum in the ui file has to
        // agree.
        if (self)
            self->progressCircle()->setValue(int(fraction * 1000));
    };
    job.cancel = [wrapper] {
        if (const auto running = wrapper.lock())
            running->stopLoadPreviewArchiveItems();
    };
    job.failed = [self](bool) {
        if (self)
            self->progressCircle()->setVisible(false);
    };
    return job;
}

// Runs one job on the shared wrapper and turns its end into a single call of the job: `done` on
// success, `failed(true)` after a stop and `failed(false)` on an error, which is reported here
// first. If the controller has gone by then, the sheet is dismissed and neither is called.
void ArchivePreviewViewController::extractEntries(const Items& entries, EntryJob job) {
    auto sheet = std::make_shared<JobSheet>(sheetWindow(), QStringLiteral("entryProgressSheet"), job.cancel);
    if (job.start)
        job.start();
    QPointer<ArchivePreviewViewController> self = this;
    std::weak_ptr<QNLAPreviewWrapper> wrapper = m_previewWrapper;
    const QString archive = archivePath();
    m_previewWrapper->extractSelectedEntries(
        archive, entries,
        [sheet, progress = job.progress](double fraction) {
            if (fraction <= 0)
                return;
            sheet->progress(fraction);
            if (progress)
                progress(fraction);
        },
        [sheet, self, wrapper, entries, archive, job](std::optional<QString> path, bool success,
                                                      bool stopped) {
            // Comes before the `self` test because the sheet is not a member of the controller and
            // must end in each case.
            sheet->dismiss();
            if (!self)
                return;
            if (stopped) {
                // The wrapper is reused for the next job, so its stop flag is put back.
                if (const auto running = wrapper.lock())
                    running->setIsStopExtract(false);
                if (job.failed)
                    job.failed(true);
                return;
            }
            if (success && path) {
                // Must come before `done`, whose handlers ask `hasCompleteCopy`; a folder not yet
                // noted would count as incomplete even though it was just written.
                self->noteWrittenWhole(entries);
                if (job.done)
                    job.done(*path);
                return;
            }
            say(QStringLiteral("failed to extract file: ") + archive);
            self->m_prompts->showError(self->sheetWindow(), QNError::extractError,
                                       QUrl::fromLocalFile(archive));
            if (job.failed)
                job.failed(false);
        });
}

void ArchivePreviewViewController::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Deletes the cached copies of the top-level entries, which takes everything below them along.
void ArchivePreviewViewController::cleanTemporaryItems() {
    if (!m_rootItems || !m_previewFile)
        return;
    for (const auto& item : *m_rootItems)
        if (item)
            if (const auto path = EntryCopier::temporaryPath(archivePath(), *item))
                QNFileControl::sharedInstance().deleteFile(*path);
    // With the folders gone their marks must go too. Otherwise previewing a single file later
    // would recreate its folder, and that folder would pass for a whole copy.
    m_wholeFolders.clear();
}

void ArchivePreviewViewController::beginExtractAll() {
    if (!m_previewFile || !m_previewFile->fileObject)
        return;
    // A copy for working out the start folder: for `/x/a.zip` the chooser opens at `/x`.
    const QNFile file = *m_previewFile;
    QPointer<ArchivePreviewViewController> self = this;
    m_prompts->chooseFolder(sheetWindow(),
                            localizedString(QStringLiteral("OpenPanel.SelectExtractLocation.Message")),
                            localizedString(QStringLiteral("OpenPanel.ExtractHere")),
                            QUrl::fromLocalFile(QFileInfo(file.fileObject->path()).path()), this,
                            [self](std::optional<QUrl> folder) {
                                if (self)
                                    self->extractAll(folder);
                            });
}

void ArchivePreviewViewController::extractAll(const std::optional<QUrl>& folder) {
    // No folder means the choice was cancelled. The archive is tested again because the chooser
    // answers later.
    if (!folder || !m_previewFile || !m_previewFile->fileObject)
        return;
    // Without the password book there is nothing to read, so the job starts directly with an empty
    // reading.
    if (m_passwords->memory() != PasswordMemory::book) {
        startExtractAll(*folder, {});
        return;
    }
    // The book's key comes from the keychain, which may wait for a prompt: the book is read on
    // the keychain's thread, and the job starts here once it has been read.
    passwords::offMainThread(
        this, [archive = *m_previewFile] { return QNExtractionRequest::BookReading::read({archive}); },
        [this, folder = *folder](const QNExtractionRequest::BookReading& book) {
            startExtractAll(folder, book);
        });
}

void ArchivePreviewViewController::startExtractAll(const QUrl& folder,
                                                   const QNExtractionRequest::BookReading& book) {
    // The book may have been read on another thread in the meantime, so the archive is tested once
    // more.
    if (!m_previewFile || !m_previewFile->fileObject)
        return;
    // A separate wrapper keeps this job apart from previews: stopping a preview does not stop it,
    // and its own Cancel leaves `m_previewWrapper` alone.
    auto wrapper = QNLAWrapper::create();
    wrapper->setDelegate(m_passwords->responder());
    wrapper->setArchiveTag(0);
    wrapper->setArchiveObject(*m_previewFile);
    // The password that opened the archive in this window goes first, so nobody is asked again.
    const QNExtractionRequest request = QNExtractionRequest::make(
        *m_previewFile, folder.toLocalFile(), book,
        m_passwords->memory() == PasswordMemory::book ? QNExtractionRequest::Book::use
                                                      : QNExtractionRequest::Book::none,
        m_passwords->openedPassword());

    // Cancel stops the job; the sheet goes when the job has ended.
    std::weak_ptr<QNLAWrapper> running = wrapper;
    auto sheet =
        std::make_shared<JobSheet>(sheetWindow(), QStringLiteral("extractAllProgressSheet"), [running] {
            if (const auto job = running.lock())
                job->setIsStop(true);
        });
    QPointer<ArchivePreviewViewController> self = this;

    QNLAUnarchiveHandlers handlers;
    handlers.archiveParsed = [](int count, QNLAWrapper&) {
        say(QStringLiteral("parsed with: %1").arg(count));
    };
    handlers.progress = [sheet](double fraction, QNLAWrapper&) { sheet->progress(fraction); };
    // The request is captured by value because the password bookkeeping after the job still needs
    // it.
    handlers.compelete = [self, sheet, request](bool succeeded, bool cancelled,
                                                std::optional<QString> resultPath, QNLABaseWrapper& base) {
        sheet->dismiss();
        if (self)
            self->extractAllCompleted(request, succeeded, cancelled, std::move(resultPath), base);
    };
    wrapper->unarchiveFile(request.libraryRequest(), std::move(handlers));
}

// A cancelled job ends silently. Otherwise the password bookkeeping, if the request has some, is
// handed to the other thread for success and failure alike, and then the outcome is announced.
void ArchivePreviewViewController::extractAllCompleted(const QNExtractionRequest& request, bool succeeded,
                                                       bool cancelled, std::optional<QString> resultPath,
                                                       QNLABaseWrapper& wrapper) {
    if (cancelled)
        return;
    // Success without a result path is treated as a failure, since there would be nothing to
    // reveal.
    const bool done = succeeded && resultPath;
    if (auto bookkeeping = request.passwordBookkeeping(done, wrapper))
        passwords::offMainThread(std::move(bookkeeping));
    if (done) {
        const auto pwd = wrapper.inputPwdStruct();
        // Passes on the password that worked, or nothing if the wrapper holds no password record.
        m_passwords->extractAllSucceeded(pwd ? pwd->password : std::nullopt);
        m_prompts->extractionFinished(true, *resultPath);
        QNExtractionRequest::reveal({QUrl::fromLocalFile(*resultPath)});
        return;
    }
    m_prompts->extractionFinished(false, archivePath());
    showExtractionError(&wrapper);
}

ArchivePreviewViewController::Items ArchivePreviewViewController::selectedEntries() const {
    QModelIndexList rows = archiveContentListView()->selectionModel()->selectedRows();
    // Qt does not promise the selected rows in the order they are displayed, so they are sorted by
    // their paths from the top level down.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return rowPath(a) < rowPath(b); });
    Items entries;
    for (const QModelIndex& row : rows)
        if (auto item = m_model->itemAt(row))
            entries.push_back(item);
    return entries;
}

void ArchivePreviewViewController::beginExtractSelected() {
    if (!archiveContentListView()->selectionModel()->hasSelection())
        return;
    QPointer<ArchivePreviewViewController> self = this;
    m_prompts->chooseFolder(sheetWindow(), {}, {}, std::nullopt, this, [self](std::optional<QUrl> folder) {
        if (self)
            self->extractSelected(folder);
    });
}

// Writes the selected entries through `writePromisedItem`, which calls the first callback for each
// result and the second once at the end. A cancelled choice or an empty selection ends it here.
void ArchivePreviewViewController::extractSelected(const std::optional<QUrl>& folder) {
    if (!folder)
        return;
    const Items entries = selectedEntries();
    if (entries.empty())
        return;
    // What was written is shown at the end, selected in one window; without that, the folder
    // opens at once.
    if (!QNDefaults::boolean(QStringLiteral("OpenTargetExtractFolder"), true))
        platform::Workspace::open(*folder);
    // The callbacks capture the prompts weakly and not the controller, so they touch no member of
    // it.
    std::weak_ptr<PreviewPrompts> prompts = m_prompts;
    const QString folderPath = folder->toLocalFile();
    // Shared by both callbacks: the first adds each written file, and the last reveals the whole
    // list in one call.
    auto written = std::make_shared<QList<QUrl>>();
    writePromisedItem(
        entries, *folder,
        [prompts, folderPath, written](WriteResult result) {
            const auto shown = prompts.lock();
            if (!shown)
                return;
            if (std::holds_alternative<QNError>(result)) {
                shown->extractionFinished(false, folderPath);
                return;
            }
            written->append(std::get<QUrl>(result));
            shown->extractionFinished(true, written->last().toLocalFile());
        },
        [written] { QNExtractionRequest::reveal(*written); });
}

// Tells whether the cache can stand in for extracting the entry. A file needs only to exist as a
// file. A folder must exist and be covered by a note in `m_wholeFolders`: for `a/b/c` the loop
// tries `a/b/c`, then `a/b`, then `a`.
bool ArchivePreviewViewController::hasCompleteCopy(const Item& entry) const {
    const auto temporary = EntryCopier::temporaryPath(archivePath(), entry);
    if (!temporary)
        return false;
    if (!entry.isDirectory())
        return EntryCopier::exists(*temporary) && !EntryCopier::isFolder(*temporary);
    if (!EntryCopier::isFolder(*temporary))
        return false;
    // The folder, or one that holds it, was written whole; previewing a child is not enough.
    for (QString path = entry.archivePath(); !path.isEmpty(); path = path.section(QLatin1Char('/'), 0, -2))
        if (m_wholeFolders.count(path))
            return true;
    return false;
}

// Files need no note, because their presence in the cache already answers `hasCompleteCopy`; a
// folder's presence does not, since it also appears when one child is extracted.
void ArchivePreviewViewController::noteWrittenWhole(const Items& entries) {
    for (const auto& entry : entries)
        if (entry && entry->isDirectory())
            m_wholeFolders.insert(entry->archivePath());
}

// Copies one cached entry out and calls `completion` exactly once, with the new URL or with an
// error. An unusable name or a missing copy is refused before anything is written.
void ArchivePreviewViewController::copyIntoFolder(const Item::Ptr& entry, const QUrl& folder,
                                                  const std::function<void(WriteResult)>& completion) {
    const QString name = entry->relativePath();
    const auto source = EntryCopier::temporaryPath(archivePath(), *entry);
    if (!source || !isUsableName(name) || !EntryCopier::exists(*source)) {
        completion(QNError::copyFileError);
        return;
    }
    const QUrl target = uniqueFileURL(QUrl::fromLocalFile(folder.toLocalFile() + QLatin1Char('/') + name));
    say(QStringLiteral("copy ") + QUrl::fromLocalFile(*source).toString() + QStringLiteral(" to ") +
        target.toString());
    if (!EntryCopier::copyTree(*source, target.toLocalFile())) {
        // Half a copy is no copy: it goes, and the entry is reported as failed.
        QNFileControl::sharedInstance().deleteFile(target.toLocalFile());
        say(QStringLiteral("failed to copy ") + *source);
        m_prompts->showError(sheetWindow(), QNError::copyFileError, target);
        completion(QNError::copyFileError);
        return;
    }
    completion(target);
}

// Serves each entry from the cache where it can and extracts the rest in one job. With three
// entries of which one is cached, that one is copied and reported at once, and the other two
// follow after a single extraction. `finished` comes after the last result, also when there was
// nothing to extract.
void ArchivePreviewViewController::writePromisedItem(const Items& entries, const QUrl& folder,
                                                     std::function<void(WriteResult)> completion,
                                                     std::function<void()> finished) {
    // Empty callbacks are replaced here, so the code and lambdas below can call them without
    // testing.
    if (!completion)
        completion = [](WriteResult) {};
    if (!finished)
        finished = [] {};
    if (!m_previewFile) {
        completion(QNError::extractError);
        finished();
        return;
    }
    Items setAside;
    for (const auto& entry : entries) {
        if (!entry)
            continue;
        say(QStringLiteral("try copy temp file ==> ") + entry->fullPath());
        if (hasCompleteCopy(*entry))
            copyIntoFolder(entry, folder, completion);
        else
            setAside.push_back(entry);
    }
    if (setAside.empty()) {
        finished();
        return;
    }
    QStringList names;
    for (const auto& entry : setAside)
        names << entry->fullPath();
    say(QStringLiteral("try extract file ==> ") + names.join(QStringLiteral(", ")));
    QPointer<ArchivePreviewViewController> self = this;
    std::weak_ptr<QNLAPreviewWrapper> wrapper = m_previewWrapper;
    EntryJob job;
    job.cancel = [wrapper] {
        if (const auto running = wrapper.lock())
            running->stopExtractSelectedEntries();
    };
    job.done = [self, setAside, folder, completion, finished](const QString&) {
        if (!self)
            return;
        for (const auto& entry : setAside) {
            // The job succeeds or fails as a whole, so each entry's copy is checked separately
            // before it is reported.
            if (self->hasCompleteCopy(*entry))
                self->copyIntoFolder(entry, folder, completion);
            else
                completion(QNError::copyFileError);
        }
        finished();
    };
    job.failed = [setAside, completion, finished](bool stopped) {
        // A stop is the user's own choice; nothing to report.
        if (!stopped)
            for (size_t at = 0; at < setAside.size(); ++at)
                completion(QNError::extractError);
        finished();
    };
    extractEntries(setAside, std::move(job));
}

// Returns URLs of fresh copies of the entries, or null to call the drag off. Missing entries are
// extracted first while a local event loop keeps the window responsive, so this call can last long
// and the controller may be destroyed during it.
QMimeData* ArchivePreviewViewController::dragData(const Items& entries) {
    // A loop already waiting means a drag is being prepared; a second one is refused rather than
    // nested inside it.
    if (m_dragLoop || entries.empty() || !m_previewFile)
        return nullptr;
    Items missing;
    for (const auto& entry : entries)
        if (entry && !hasCompleteCopy(*entry))
            missing.push_back(entry);
    if (!missing.empty()) {
        // The drop target reads the files as soon as it gets the list, so they are written
        // first; the progress sheet can stop it, which ends the drag.
        struct Wait {
            bool done = false;
            bool ok = false;
            QEventLoop* loop = nullptr;
        };
        // The callbacks share this state and may run after the function has returned, so it cannot
        // live on the stack as the loop does.
        auto wait = std::make_shared<Wait>();
        QEventLoop loop;
        wait->loop = &loop;
        std::weak_ptr<QNLAPreviewWrapper> wrapper = m_previewWrapper;
        EntryJob job;
        job.cancel = [wrapper] {
            if (const auto running = wrapper.lock())
                running->stopExtractSelectedEntries();
        };
        job.done = [wait](const QString&) {
            // `done` is recorded even if the loop is not running yet; the test before `exec`
            // relies on it.
            wait->done = wait->ok = true;
            if (wait->loop)
                wait->loop->quit();
        };
        job.failed = [wait](bool) {
            wait->done = true;
            if (wait->loop)
                wait->loop->quit();
        };
        QPointer<ArchivePreviewViewController> self = this;
        extractEntries(missing, std::move(job));
        // The job may end before `extractEntries` returns. Its `quit` would then come before
        // `exec`, and the loop would wait for an end that has already passed.
        if (!wait->done) {
            m_dragLoop = &loop;
            loop.exec();
        }
        // The loop is about to leave scope, so a late callback must find null here. This touches
        // only the shared state and can therefore come before the `self` test; `m_dragLoop` is a
        // member and has to wait until after it.
        wait->loop = nullptr;
        if (!self)
            return nullptr;
        m_dragLoop = nullptr;
        if (!wait->ok)
            return nullptr;
    }
    // The first entry's cache folder decides where the drag folder is made; all entries of the
    // drag are copied into that one folder.
    const auto dragFolder =
        EntryCopier::makeDragFolder(EntryCopier::cacheFolder(archivePath(), *entries.front()));
    if (!dragFolder) {
        m_prompts->showError(sheetWindow(), QNError::copyFileError, {});
        return nullptr;
    }
    QList<QUrl> urls;
    for (const auto& entry : entries) {
        const auto source = EntryCopier::temporaryPath(archivePath(), *entry);
        const QString name = entry->fullPath();
        const bool inside = source && platform::QuickLookView::resolveInside(
                                          *source, EntryCopier::cacheFolder(archivePath(), *entry));
        const QUrl target = uniqueFileURL(QUrl::fromLocalFile(*dragFolder + QLatin1Char('/') + name));
        // All or nothing: if one entry fails a check or its copy, the drag folder is deleted with
        // the copies already made, so the drop target never gets a partial list.
        if (!inside || !isUsableName(name) || !hasCompleteCopy(*entry) ||
            !EntryCopier::copyTree(*source, target.toLocalFile(), true)) {
            QNFileControl::sharedInstance().deleteFile(*dragFolder);
            m_prompts->showError(sheetWindow(), QNError::copyFileError, {});
            return nullptr;
        }
        urls.append(target);
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

void ArchivePreviewViewController::cancelDragPreparation() {
    // The job's completion ends the waiting loop.
    if (m_dragLoop)
        m_previewWrapper->stopExtractSelectedEntries();
}
