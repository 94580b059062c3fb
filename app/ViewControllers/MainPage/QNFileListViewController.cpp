/*
 * Turns URLs into rows and keeps what the table shows for each row in step with the model. The
 * owner adds files through addFiles or appendFiles; both go through add, which makes records,
 * plans against the rows already there and changes the model, whose signals then refresh the
 * action cells and the drop target. Selecting new rows and syncing cells wait for the next turn of
 * the event loop behind a flag, so a burst of changes costs one pass. Rows shift as others go, so
 * whatever is kept across turns is a persistent index or is checked against the row count again.
 * Removing a row first cancels its jobs, which are found through the queue manager the owner sets.
 */
#include "app/ViewControllers/MainPage/QNFileListViewController.h"

#include "app/Common/Operations/QNAsyncCompressionOperation.h"
#include "app/Common/Operations/QNAsyncExtractionOperation.h"
#include "app/Common/Operations/QNOperationQueueManager.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Controls/QNDropTargeButton.h"
#include "app/Controls/QNMessageHUD.h"
#include "app/Promotion/VideoPromoteBanner.h"
#include "app/ViewControllers/MainPage/FileListModel.h"
#include "app/ViewControllers/MainPage/FileListRules.h"
#include "app/ViewControllers/MainPage/FileTableView.h"
#include "app/ViewControllers/MainPage/QNNSTableRowView.h"
#include "archive/QNFileControl.h"
#include "platform/core/Workspace.h"
#include "platform/widgets/QuickLookPanel.h"
#include "ui_QNFileListViewController.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

namespace {

// Diagnostics for whoever starts the program from a terminal; they never reach the log file.
void printLine(const QString& text) {
    // The text is written as it is, not used as a format, because encoded URLs are full of percent
    // signs. The flush shows the line at once even when the output is a pipe.
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// A text as a diagnostic shows it: in double quotes, so that blanks at either end can be seen.
QString debugDescription(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

std::optional<QNFile> makeRecord(const QUrl& url, bool appending) {
    if (!url.isLocalFile())
        return std::nullopt;
    // QFileInfo::exists follows links, so it is false for a link whose target is gone. The extra
    // isSymLink test keeps such a link as a row.
    const QFileInfo info(url.toLocalFile());
    // A file that cannot be described, such as one that no longer exists, makes no row.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    QNFile file;
    file.fileObject = platform::LocalFile::make(url);
    if (!file.fileObject)
        return std::nullopt;
    const bool archiveName = QNFileControl::checkNameTypeForArchive(file.fileObject->path());
    // A folder whose name passes the archive check starts as new_ when it comes through addFiles,
    // but as readyToPreview when it comes through appendFiles. A plain file with such a name is
    // readyToPreview both ways.
    file.actionStatus = archiveName && (appending || !file.fileObject->isDirectory())
                            ? QNFileActionStatus::readyToPreview
                            : QNFileActionStatus::new_;
    return file;
}

// Contiguous runs as one range each, so selecting thousands of rows stays cheap.
QItemSelection rowSelection(const QAbstractItemModel* model, QList<int> rows) {
    // Sorting and dropping duplicates must come first, since the loop below only compares
    // neighbours. Rows 7, 2, 3, 3 become 2, 3, 7 and then two ranges, 2 to 3 and 7 to 7. No rows
    // give an empty selection.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QItemSelection selection;
    // The ranges span all columns because QItemSelectionModel::selectedRows, which selectedRows
    // below relies on, answers only rows selected across their full width.
    const int lastColumn = model->columnCount() - 1;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] <= rows[j] + 1)
            ++j;
        selection.select(model->index(rows[i], 0), model->index(rows[j], lastColumn));
        i = j + 1;
    }
    return selection;
}

} // namespace

QNFileListViewController::QNFileListViewController(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::QNFileListViewController>())
    , m_model(new FileListModel(this)) {
    m_ui->setupUi(this);
    FileTableView* table = m_ui->tableView;

    // The model comes before the header and width calls below, which address columns by number and
    // need those sections to exist.
    table->setModel(m_model);
    table->setItemDelegate(new QNNSTableRowView(table));
    m_model->setColumnTitles({
        localizedString(QStringLiteral("QNFileListViewController.NameColumn.Title")),
        // These two keys name the other column; each holds the heading of the column it is set on.
        localizedString(QStringLiteral("QNFileListViewController.FilePathTableColumn.Title")),
        localizedString(QStringLiteral("QNFileListViewController.SizeTableColumn.Title")),
        localizedString(QStringLiteral("QNFileListViewController.PathTableColumn.Title")),
        localizedString(QStringLiteral("QNFileListViewController.ActionsTableColumn.Title")),
    });
    QHeaderView* header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsMovable(false);
    // This sets the mode of every section, so the path column's own mode has to follow it. That
    // column then takes whatever width the others leave, which is why it gets no fixed width
    // below.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(FileListModel::pathColumn, QHeaderView::Stretch);
    header->setMinimumSectionSize(60);
    table->setColumnWidth(FileListModel::nameColumn, 230);
    table->setColumnWidth(FileListModel::sizeColumn, 90);
    table->setColumnWidth(FileListModel::typeColumn, 150);
    table->setColumnWidth(FileListModel::actionsColumn, 150);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(40);
    table->setIconSize(QSize(24, 24));

    // The table hands its drops and keys back through these callbacks, so a drop on the rows and a
    // drop on the empty list follow the same two functions.
    table->validateDrop = [this](const QMimeData* data) { return validateDrop(data); };
    table->acceptDrop = [this](const QMimeData* data) { return acceptDrop(data); };
    table->keyDown = [this](QKeyEvent* event) { keyDown(event); };

    m_ui->contextualMenuPreview->setText(
        localizedString(QStringLiteral("QNFileListViewController.contextualMenu.contextualMenuPreview")));
    m_ui->contextualMenuShowInFinder->setText(localizedString(
        QStringLiteral("QNFileListViewController.contextualMenu.contextualMenuShowInFinder")));
    m_ui->contextualMenuRemoveFromList->setText(localizedString(
        QStringLiteral("QNFileListViewController.contextualMenu.contextualMenuRemoveFromList")));
    m_ui->contextualMenuDeleteOrignalFile->setText(localizedString(
        QStringLiteral("QNFileListViewController.contextualMenu.PrevcontextualMenuDeleteOrignalFileiew")));
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("contextualMenu"));
    m_contextMenu->addActions({m_ui->contextualMenuPreview, m_ui->contextualMenuShowInFinder,
                               m_ui->contextualMenuRemoveFromList, m_ui->contextualMenuDeleteOrignalFile});
    connect(table, &QWidget::customContextMenuRequested, this, &QNFileListViewController::showContextMenu);
    // The menu actions work on the row under the pointer, noted by showContextMenu, and not on the
    // selection. The menu does not block, so rows can go while it is open, and the row is checked
    // again when an action fires.
    connect(m_ui->contextualMenuPreview, &QAction::triggered, this, [this] { previewRow(m_clickedRow); });
    connect(m_ui->contextualMenuShowInFinder, &QAction::triggered, this, [this] {
        if (m_clickedRow >= 0 && m_clickedRow < files().size())
            platform::Workspace::revealItems({files()[m_clickedRow].fileObject->url()});
    });
    connect(m_ui->contextualMenuRemoveFromList, &QAction::triggered, this, [this] {
        if (m_clickedRow >= 0 && m_clickedRow < files().size())
            removeFiles({files()[m_clickedRow]});
    });
    connect(m_ui->contextualMenuDeleteOrignalFile, &QAction::triggered, this,
            &QNFileListViewController::moveClickedFileToTrash);
    connect(table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.row() < files().size())
            previewRow(index.row());
    });

    // Action cells exist for the visible rows only, so thousands of rows cost no widgets.
    connect(table, &FileTableView::visibleRowsMayHaveChanged, this,
            &QNFileListViewController::scheduleCellSync);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &QNFileListViewController::scheduleCellSync);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &QNFileListViewController::scheduleCellSync);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &QNFileListViewController::updateEmptyState);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &QNFileListViewController::updateEmptyState);
    // A row out of view has no cell and needs nothing here: syncActionCells configures its cell
    // from the current record when the row comes into view.
    connect(m_model, &FileListModel::fileChanged, this, [this](int row) {
        if (QNActionCell* cell = actionCell(row))
            cell->configure(files()[row]);
    });

    m_dropTarget = new QNDropTargeButton(this);
    m_dropTarget->setObjectName(QStringLiteral("dropTargetButton"));
    m_dropTarget->setText(localizedString(QStringLiteral("QNFileListViewController.DropTarget.Instruction")));
    m_dropTarget->setAccessibleName(m_dropTarget->text());
    connect(m_dropTarget, &QAbstractButton::clicked, this, &QNFileListViewController::addFilesRequested);
    // No row signal has fired yet, so the drop target of the still empty list has to be shown by
    // hand.
    updateEmptyState();
}

// Defined here because the header only declares the Ui class, and unique_ptr needs the complete
// type to delete it.
QNFileListViewController::~QNFileListViewController() = default;

FileTableView* QNFileListViewController::tableView() const {
    return m_ui->tableView;
}

const QList<QNFile>& QNFileListViewController::files() const {
    return m_model->files();
}

void QNFileListViewController::updateFile(int row, const QNFile& file) {
    m_model->updateFile(row, file);
}

QNFileListViewController::Added QNFileListViewController::add(const QList<QUrl>& urls, bool appending) {
    QList<QNFile> incoming;
    incoming.reserve(urls.size());
    for (const QUrl& url : urls) {
        if (auto record = makeRecord(url, appending))
            incoming.append(std::move(*record));
    }
    // Taken before anything is appended, so the new rows are exactly those from oldCount up: with
    // 5 rows and 2 appended, rows 5 and 6.
    const int oldCount = int(files().size());
    // The plan holds row numbers of the model as it is now and positions in incoming, so neither
    // may be reordered before the plan has been carried out.
    const mainpage::AdditionPlan plan = mainpage::planAddition(m_model->rowIndex(), incoming);

    Added added;
    // Replaced and already listed rows count as listed but not as inserted. With 5 rows, adding
    // one file that is already in row 2 and one new file gives listed 2 and 5, inserted 5.
    for (const auto& replacement : plan.replaced) {
        m_model->replaceFile(replacement.row, incoming[replacement.incoming]);
        added.listed.append(replacement.row);
    }
    for (int row : plan.alreadyListed)
        added.listed.append(row);
    QList<QNFile> appended;
    appended.reserve(qsizetype(plan.appended.size()));
    for (int i : plan.appended)
        appended.append(incoming[i]);
    m_model->appendFiles(appended);
    for (int row = oldCount; row < files().size(); ++row) {
        added.inserted.append(row);
        added.listed.append(row);
    }
    tableView()->scrollToBottom();
    return added;
}

QList<int> QNFileListViewController::addFiles(const QList<QUrl>& urls) {
    Added added = add(urls, false);
    // The listed rows come grouped as replaced, already listed and new, and a row may be named
    // twice, so they are sorted and made unique for the caller.
    QList<int> rows = added.listed;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    selectRowsLater(rows);
    return rows;
}

QList<int> QNFileListViewController::appendFiles(const QList<QUrl>& urls) {
    Added added = add(urls, true);
    // Only rows that are really new are selected and answered; a URL that was already listed adds
    // nothing to either.
    selectRowsLater(added.inserted);
    return added.inserted;
}

// Adds rows to the selection once the event loop turns. They are held as persistent indexes,
// because rows removed in the meantime would make plain row numbers point at other files.
void QNFileListViewController::selectRowsLater(const QList<int>& rows) {
    if (rows.isEmpty())
        return;
    // After the caller's work, such as queueing the extraction of these rows; the additions of
    // one turn of the event loop are selected together.
    for (int row : rows)
        m_pendingSelection.append(QPersistentModelIndex(m_model->index(row, 0)));
    if (m_selectionQueued)
        return;
    m_selectionQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the selection changes, so additions made by whatever reacts to that
        // change queue a pass of their own.
        m_selectionQueued = false;
        // Starts from what is selected now, since ClearAndSelect below replaces the whole
        // selection. With row 1 selected and rows 5 and 6 pending, the result is 1, 5 and 6.
        QList<int> selected = selectedRows();
        // The exchange empties the pending list before the loop, so each addition is handled once.
        // An index whose row has gone is invalid and is skipped.
        for (const auto& index : std::exchange(m_pendingSelection, {})) {
            if (index.isValid())
                selected.append(index.row());
        }
        // One range per run of rows: a selection built of thousands of single rows makes every
        // later selection slow.
        tableView()->selectionModel()->select(rowSelection(m_model, selected),
                                              QItemSelectionModel::ClearAndSelect);
    });
}

// Matches extractions by comparing the whole record, and compressions by the path of the archive
// they write. The shared pointers keep the operations alive for the caller even if the queue lets
// go of them. Without a queue manager the answer is empty, and removing a row then cancels
// nothing.
std::vector<std::shared_ptr<QNAsyncOperation>>
QNFileListViewController::operationsOf(const QNFile& file) const {
    std::vector<std::shared_ptr<QNAsyncOperation>> found;
    if (!m_operationQueueManager)
        return found;
    for (const auto& operation : m_operationQueueManager->actionQueue().operations()) {
        if (auto extraction = std::dynamic_pointer_cast<QNAsyncExtractionOperation>(operation)) {
            if (extraction->qnFile() == file)
                found.push_back(extraction);
        } else if (auto compression = std::dynamic_pointer_cast<QNAsyncCompressionOperation>(operation)) {
            if (file.tmpArchiveObject && compression->path() == file.tmpArchiveObject->path)
                found.push_back(compression);
        }
    }
    return found;
}

void QNFileListViewController::removeFiles(const QList<QNFile>& records) {
    bool metCompressing = false;
    // The rows are worked out once, before any is removed, so the loop depends on getting them in
    // an order in which removing one does not shift those still to come.
    for (int row : mainpage::removalRows(files(), records)) {
        // This refers to the record inside the model's list, so it must not be used after
        // removeRow. The jobs are looked up first for the same reason, as the lookup needs the
        // record.
        const QNFile& file = files()[row];
        if (file.actionStatus == QNFileActionStatus::compressing) {
            metCompressing = true;
            continue;
        }
        // A job whose row is gone must not go on: one still waiting never starts, and one that
        // runs (or asks for its password) stops, so the archive the user took off the list is
        // neither extracted nor deleted afterwards.
        for (const auto& operation : operationsOf(file))
            operation->cancel();
        m_model->removeRow(row);
    }
    // One warning covers the whole call, however many rows were refused.
    if (metCompressing)
        showHUD(this, localizedString(QStringLiteral("HUD.message.CompressingCanNotRemove")),
                HudType::Warning, true);
}

void QNFileListViewController::reloadRow(int row) {
    if (row < 0 || row >= files().size())
        return;
    // Writes the same record back, so that a redraw takes the same path as a real change.
    m_model->updateFile(row, files()[row]);
}

QList<int> QNFileListViewController::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : tableView()->selectionModel()->selectedRows())
        rows.append(index.row());
    // Qt promises no order for the selected rows. keyDown relies on the sorting when it takes the
    // last entry as the lowest selected row on screen.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QNFileListViewController::performShowArchivePreviewWindow() {
    // The index may be notFound, or may be left over from rows that have since been removed, so it
    // is checked at the moment of use.
    if (m_previewItemIndex >= 0 && m_previewItemIndex < files().size())
        Q_EMIT showArchivePreviewWindow(files()[m_previewItemIndex]);
}

void QNFileListViewController::previewRow(int row) {
    if (row < 0 || row >= files().size())
        return;
    m_previewItemIndex = row;
    const QString path = files()[row].fileObject->path();
    if (QNFileControl::checkNameTypeForArchive(path)) {
        performShowArchivePreviewWindow();
        return;
    }
    platform::QuickLookPanel* panel = platform::QuickLookPanel::shared();
    // The panel is shared and this runs on each preview, so the unique flag prevents a second
    // connection. That flag works with a member function but not with a lambda.
    connect(panel, &platform::QuickLookPanel::closed, this, &QNFileListViewController::endPreviewPanelControl,
            Qt::UniqueConnection);
    panel->setItems({path});
    panel->present();
}

void QNFileListViewController::endPreviewPanelControl() {
    // A banner laid on the panel belongs to what was shown; the next file starts without one.
    if (platform::QuickLookPanel::sharedExists())
        VideoPromoteBanner::removeFrom(platform::QuickLookPanel::shared());
}

void QNFileListViewController::keyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        const QList<int> rows = selectedRows();
        if (rows.isEmpty())
            return;
        // The row selected last is the one previewed.
        const QModelIndex current = tableView()->selectionModel()->currentIndex();
        // The current row need not be selected, for example after a Ctrl-click has deselected it.
        // With rows 2 and 5 selected and row 8 current, row 5 is previewed.
        const int row = current.isValid() && rows.contains(current.row()) ? current.row() : rows.last();
        previewRow(row);
    } else if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // The records are copied before anything is removed, because removeFiles matches records
        // and row numbers shift with each removal.
        QList<QNFile> records;
        for (int row : selectedRows())
            records.append(files()[row]);
        if (!records.isEmpty())
            removeFiles(records);
    }
}

void QNFileListViewController::showContextMenu(const QPoint& position) {
    const QModelIndex index = tableView()->indexAt(position);
    // A click below the last row gives -1; the menu still opens, with all its entries disabled.
    m_clickedRow = index.isValid() ? index.row() : -1;
    for (QAction* action : m_contextMenu->actions())
        action->setEnabled(m_clickedRow >= 0);
    m_contextMenu->popup(tableView()->viewport()->mapToGlobal(position));
}

void QNFileListViewController::moveClickedFileToTrash() {
    if (m_clickedRow < 0 || m_clickedRow >= files().size())
        return;
    // A copy, since removeFiles takes the record out of the list while it is still needed as its
    // argument.
    const QNFile file = files()[m_clickedRow];
    // The row of an archive still being made shows the first source's file object; that file
    // is the user's and stays where it is.
    if (file.tmpArchiveObject) {
        showHUD(this, localizedString(QStringLiteral("HUD.message.CompressingCanNotRemove")),
                HudType::Warning, true);
        return;
    }
    // A row being compressed skips the trash, and removeFiles then refuses it with a warning. For
    // other rows the file goes first, so a failed move leaves the row in the list.
    if (file.actionStatus != QNFileActionStatus::compressing) {
        QFile target(file.fileObject->path());
        if (!target.moveToTrash()) {
            printLine(QStringLiteral("remove Original File failed ") + target.errorString());
            showHUD(this, localizedString(QStringLiteral("HUD.message.deleteFailed")), HudType::Error, true);
            return;
        }
        showHUD(this, localizedString(QStringLiteral("HUD.message.deleteSuccessfully")), HudType::Info, true);
    }
    removeFiles({file});
}

bool QNFileListViewController::validateDrop(const QMimeData* data) const {
    if (!data || !data->hasUrls())
        return false;
    // Kept in a variable because urls() builds a new list on each call, and begin and end must
    // belong to the same one. One local file is enough to accept a mixed drop; makeRecord later
    // leaves out the URLs that are not local.
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

bool QNFileListViewController::acceptDrop(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    QList<QUrl> urls;
    for (const QUrl& url : data->urls()) {
        if (!url.isValid())
            continue;
        printLine(QStringLiteral("Dropped on the file list: ") + url.toString(QUrl::FullyEncoded));
        urls.append(url);
    }
    if (urls.isEmpty())
        return false;
    Q_EMIT filesDropped(urls);
    return true;
}

void QNFileListViewController::dragEnterEvent(QDragEnterEvent* event) {
    // Drops that reach the list itself come from the drop target of the empty list.
    if (validateDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QNFileListViewController::dropEvent(QDropEvent* event) {
    if (acceptDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QNFileListViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateEmptyState();
}

void QNFileListViewController::updateEmptyState() {
    const bool empty = files().isEmpty();
    m_dropTarget->setVisible(empty);
    if (empty) {
        // Below the header, centred in the rows' area.
        const QRect area =
            tableView()->geometry().adjusted(0, tableView()->horizontalHeader()->height(), 0, 0);
        // Bounded so that the button never outgrows a small window. In a 600 by 400 table at the
        // origin with a header 30 high, a 200 by 100 button moves by the difference of the
        // centres, (299, 214) minus (99, 49), and lands at (200, 165).
        const QSize size = m_dropTarget->sizeHint().boundedTo(area.size());
        m_dropTarget->setGeometry(
            QRect(QPoint(0, 0), size).translated(area.center() - QRect(QPoint(0, 0), size).center()));
        m_dropTarget->raise();
    }
}

int QNFileListViewController::rowOf(const QNActionCell* cell) const {
    if (!cell)
        return -1;
    // Index widgets are children of the viewport, so the cell's geometry is already in the
    // coordinates indexAt expects. Asking for the row at click time stays right after rows above
    // have been removed; a place without a row gives -1.
    return tableView()->indexAt(cell->geometry().center()).row();
}

QNActionCell* QNFileListViewController::actionCell(int row) const {
    if (row < 0 || row >= files().size())
        return nullptr;
    return qobject_cast<QNActionCell*>(
        tableView()->indexWidget(m_model->index(row, FileListModel::actionsColumn)));
}

// Scrolling and adding files can call this many times in one turn; the flag folds them into one
// pass, which runs after the model and the view have finished the current change.
void QNFileListViewController::scheduleCellSync() {
    if (m_cellSyncQueued)
        return;
    m_cellSyncQueued = true;
    QTimer::singleShot(0, this, &QNFileListViewController::syncActionCells);
}

void QNFileListViewController::syncActionCells() {
    m_cellSyncQueued = false;
    FileTableView* table = tableView();
    const int count = int(files().size());
    // This pair is an empty range, so a list without rows creates no cells.
    int first = 0;
    int last = -1;
    if (count > 0) {
        // rowAt answers -1 where there is no row, as at the bottom of a viewport taller than the
        // list, and the last row is then used. With 100 rows of height 40 and a viewport 400 high
        // scrolled to row 10, the visible rows are 10 to 19 and cells exist for 7 to 22.
        first = table->rowAt(0);
        last = table->rowAt(table->viewport()->height() - 1);
        if (first < 0)
            first = 0;
        if (last < 0)
            last = count - 1;
        // A few rows beyond each edge, so a small scroll shows cells at once.
        first = std::max(0, first - 3);
        last = std::min(count - 1, last + 3);
    }
    // Cells that left the range are released, and the view deletes a widget replaced by null.
    // Indexes of removed rows have become invalid and just drop out of the list.
    std::vector<QPersistentModelIndex> kept;
    for (const QPersistentModelIndex& index : m_cellIndexes) {
        if (!index.isValid())
            continue;
        if (index.row() < first || index.row() > last)
            table->setIndexWidget(index, nullptr);
        else
            kept.push_back(index);
    }
    m_cellIndexes = std::move(kept);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row, FileListModel::actionsColumn);
        auto* cell = qobject_cast<QNActionCell*>(table->indexWidget(index));
        if (!cell) {
            // Made without a parent, because setIndexWidget hands the cell over to the view. Its
            // index is recorded so that a later pass can release it.
            cell = new QNActionCell;
            cell->setObjectName(QStringLiteral("ActionsCell"));
            table->setIndexWidget(index, cell);
            m_cellIndexes.emplace_back(index);
        }
        cell->setDelegate(this);
        // Cells that were already there are configured again too, as their record may have changed
        // since the last pass.
        cell->configure(files()[row]);
    }
}

void QNFileListViewController::previewArchive(QNActionCell* cell) {
    const int row = rowOf(cell);
    if (row < 0)
        return;
    // Goes straight to the archive window, without the name check that previewRow makes.
    m_previewItemIndex = row;
    performShowArchivePreviewWindow();
}

void QNFileListViewController::revealCompressedFile(QNActionCell* cell) {
    const int row = rowOf(cell);
    if (row < 0)
        return;
    const QNFile& file = files()[row];
    printLine(debugDescription(QStringLiteral("Should Reveeal Compressed File:") + file.fileObject->name()));
    // A finished compression's row stands for the created archive.
    const QString path = file.tmpArchiveObject ? file.tmpArchiveObject->path : file.fileObject->path();
    platform::Workspace::revealItems({QUrl::fromLocalFile(path)});
}

void QNFileListViewController::revealExtractedFile(QNActionCell* cell) {
    const int row = rowOf(cell);
    if (row < 0)
        return;
    const QNFile& file = files()[row];
    printLine(debugDescription(QStringLiteral("Should Reveal Extracted File:") + file.fileObject->name()));
    // A row without a result path has nothing to show, and the click then only prints the line
    // above.
    if (file.resultPath)
        platform::Workspace::revealItems({QUrl::fromLocalFile(*file.resultPath)});
}

void QNFileListViewController::cancelExtraction(QNActionCell* cell) {
    const int row = rowOf(cell);
    if (row < 0)
        return;
    // The row stays in the list, unlike in removeFiles. Compressions are passed over, and only the
    // first extraction found is cancelled.
    for (const auto& operation : operationsOf(files()[row])) {
        if (std::dynamic_pointer_cast<QNAsyncExtractionOperation>(operation)) {
            operation->cancel();
            return;
        }
    }
}
