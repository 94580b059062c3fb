#pragma once

#include "app/Common/Operations/QNFile.h"
#include "app/ViewControllers/MainPage/QNActionCell.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <vector>

class FileListModel;
class FileTableView;
class QMenu;
class QMimeData;
class QNDropTargeButton;
class QNOperationQueueManager;
namespace Ui {
class QNFileListViewController;
}

/// The file list of the main window: one row per file the user added, per archive being
/// extracted and per archive being created. It makes rows from URLs, removes them (stopping
/// their jobs, refusing a row being compressed), answers the context menu, the keys and
/// drops, and hands out the actions cell of each visible row.
class QNFileListViewController : public QWidget, public QNActionCellDelegate {
    Q_OBJECT
public:
    static constexpr int notFound = -1;

    explicit QNFileListViewController(QWidget* parent = nullptr);
    ~QNFileListViewController() override;

    FileTableView* tableView() const;
    FileListModel* model() const { return m_model; }
    const QList<QNFile>& files() const;
    /// Changes one record in place and redraws its size and actions cells.
    void updateFile(int row, const QNFile& file);

    /// The row whose file the next preview shows.
    int previewItemIndex() const { return m_previewItemIndex; }
    void setPreviewItemIndex(int row) { m_previewItemIndex = row; }

    /// Where removing an extracting row finds its operation; the main page sets it.
    void setOperationQueueManager(QNOperationQueueManager* manager) { m_operationQueueManager = manager; }

    /// Adds rows; answers the rows of every given URL listed afterwards, new or not.
    QList<int> addFiles(const QList<QUrl>& urls);
    /// Adds rows; answers only the rows it inserted.
    QList<int> appendFiles(const QList<QUrl>& urls);
    /// Removes the rows equal to the records; a row being compressed stays, with a warning.
    void removeFiles(const QList<QNFile>& files);
    /// Redraws the size and actions cells of one row.
    void reloadRow(int row);
    /// Selected rows, ascending.
    QList<int> selectedRows() const;

    /// Opens the archive preview of row previewItemIndex.
    void performShowArchivePreviewWindow();
    /// Previews a row: the archive preview for an archive name, else the Quick Look panel.
    void previewRow(int row);

    /// The actions cell now shown for a row, if the row is visible.
    QNActionCell* actionCell(int row) const;

    // QNActionCellDelegate
    void previewArchive(QNActionCell* cell) override;
    void revealCompressedFile(QNActionCell* cell) override;
    void revealExtractedFile(QNActionCell* cell) override;
    void cancelExtraction(QNActionCell* cell) override;

Q_SIGNALS:
    /// The archive preview window is to show this record.
    void showArchivePreviewWindow(const QNFile& file);
    /// Files were dropped on the list (the main page adds them).
    void filesDropped(const QList<QUrl>& urls);
    /// The empty list's drop target was clicked.
    void addFilesRequested();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Added {
        QList<int> listed;
        QList<int> inserted;
    };
    Added add(const QList<QUrl>& urls, bool appending);
    void selectRowsLater(const QList<int>& rows);
    bool validateDrop(const QMimeData* data) const;
    bool acceptDrop(const QMimeData* data);
    void keyDown(QKeyEvent* event);
    /// The shared panel has closed on what the list showed in it.
    void endPreviewPanelControl();
    void showContextMenu(const QPoint& position);
    void moveClickedFileToTrash();
    int rowOf(const QNActionCell* cell) const;
    /// The queued or running operations of a row: its extractions, or the compression that
    /// writes its archive.
    std::vector<std::shared_ptr<class QNAsyncOperation>> operationsOf(const QNFile& file) const;
    void scheduleCellSync();
    void syncActionCells();
    void updateEmptyState();

    std::unique_ptr<Ui::QNFileListViewController> m_ui;
    FileListModel* m_model;
    QMenu* m_contextMenu;
    QNDropTargeButton* m_dropTarget;
    QNOperationQueueManager* m_operationQueueManager = nullptr;
    int m_previewItemIndex = notFound;
    int m_clickedRow = -1;
    bool m_cellSyncQueued = false;
    bool m_selectionQueued = false;
    QList<QPersistentModelIndex> m_pendingSelection;
    std::vector<QPersistentModelIndex> m_cellIndexes;
};
