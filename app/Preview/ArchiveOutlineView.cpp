/*
 * A tree view that sends drags out but takes no drops, and reports Escape as a signal. When a drag
 * begins, the selected rows go to the provider set by the owner, and the drag goes on only if data
 * comes back.
 */
#include "app/Preview/ArchiveOutlineView.h"

#include "app/Preview/DragSelectionAnswer.h"

#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>

ArchiveOutlineView::ArchiveOutlineView(QWidget* parent)
    : QTreeView(parent) {
    setUniformRowHeights(true); // rows of one height let a long folder lay out at once
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setAcceptDrops(false);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setStretchLastSection(false);
}

void ArchiveOutlineView::startDrag(Qt::DropActions) {
    QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty() || !m_provider)
        return;
    // The provider may run an event loop while it prepares files, and the view can be destroyed in
    // that time. Members are therefore touched only after `self` is checked, and data that no drag
    // will take over is deleted here.
    QPointer<ArchiveOutlineView> self(this);
    QMimeData* data = m_provider(rows);
    if (!self || !data) {
        delete data;
        return;
    }
    DragSelectionAnswer::offer(data->urls());
    auto* drag = new QDrag(this);
    // The drag object owns the data from here on, so it is not deleted after `exec`.
    drag->setMimeData(data);
    const QModelIndex first = rows.constFirst();
    const QIcon icon = first.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull())
        drag->setPixmap(icon.pixmap(32, 32));
    // Copy only: the files offered live in the cache and must stay where they are.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void ArchiveOutlineView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        return;
    }
    QTreeView::keyPressEvent(event);
}
