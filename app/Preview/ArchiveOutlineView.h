#pragma once

#include <QTreeView>
#include <functional>

class QMimeData;

/// The entry outline. A drag asks its owner for the data only when it starts, since the
/// entries must be written out of the archive before any drop target may see them.
class ArchiveOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit ArchiveOutlineView(QWidget* parent = nullptr);

    /// Makes the data of a drag of the selected rows; none ends the drag before it starts.
    void setDragDataProvider(std::function<QMimeData*(const QModelIndexList& rows)> provider) {
        m_provider = std::move(provider);
    }

Q_SIGNALS:
    void escapePressed();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<QMimeData*(const QModelIndexList&)> m_provider;
};
