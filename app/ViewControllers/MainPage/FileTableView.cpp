/*
 * Routes drops and keys of the file list to callbacks, in place of the table's own handling. Drags
 * are accepted only while validateDrop agrees, and the drop itself only if acceptDrop takes it; an
 * unset callback refuses. Navigation keys and select-all stay with the table, and other keys go to
 * keyDown.
 */
#include "app/ViewControllers/MainPage/FileTableView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>

FileTableView::FileTableView(QWidget* parent)
    : QTableView(parent) {}

void FileTableView::dragEnterEvent(QDragEnterEvent* event) {
    if (validateDrop && validateDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FileTableView::dragMoveEvent(QDragMoveEvent* event) {
    // The row under the pointer does not matter: every drop appends.
    if (validateDrop && validateDrop(event->mimeData())) {
        // Set to copy whatever the source proposed, so that a source offering a move does not
        // delete its files afterwards.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FileTableView::dropEvent(QDropEvent* event) {
    if (acceptDrop && acceptDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FileTableView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QTableView::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Tested before keyDown, so the controller does not get this key.
    if (event->matches(QKeySequence::SelectAll)) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (keyDown)
        keyDown(event);
    // Other keys end here: typing a letter does not jump to a row, nor reach the window.
    event->accept();
}

void FileTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    Q_EMIT visibleRowsMayHaveChanged();
}

void FileTableView::scrollContentsBy(int dx, int dy) {
    // The base class scrolls first, so slots of the signal see the new positions.
    QTableView::scrollContentsBy(dx, dy);
    Q_EMIT visibleRowsMayHaveChanged();
}
