#pragma once

#include <QTableView>
#include <functional>

/// The file list's table: it hands drops and the keys the list answers to its controller, and
/// otherwise behaves as a table (arrows move the selection).
class FileTableView : public QTableView {
    Q_OBJECT
public:
    explicit FileTableView(QWidget* parent = nullptr);

    /// Whether a drag may drop here, and the drop itself; both set by the controller.
    std::function<bool(const QMimeData*)> validateDrop;
    std::function<bool(const QMimeData*)> acceptDrop;
    /// Keys the table does not use itself; answers whether the key was taken.
    std::function<void(QKeyEvent*)> keyDown;

Q_SIGNALS:
    /// The view was scrolled, resized or laid out: the visible rows may have changed.
    void visibleRowsMayHaveChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
};
