#pragma once

#include "app/Preview/ArchiveEntryFilter.h"
#include "archive/QNLAArchiveFileItem.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <vector>

/// The preview's entry outline as a model over the archive's item tree: name with icon,
/// size and type. The filter is judged once for each reload, for every entry at once, and
/// the visible children of every folder are kept, so a question of the view costs a lookup.
/// The top level shows every entry; inside folders, files pass the type filter and the
/// search, folders always.
class ArchiveEntryModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, ColumnCount = 3 };

    explicit ArchiveEntryModel(QObject* parent = nullptr);
    ~ArchiveEntryModel() override;

    /// Replaces the tree; an empty list shows no rows.
    void setRootItems(std::vector<QNLAArchiveFileItem::Ptr> roots);
    const std::vector<QNLAArchiveFileItem::Ptr>& rootItems() const { return m_roots; }

    /// Judges the tree anew with the filter and resets the model.
    void setFilter(ArchiveEntryFilter filter);
    const ArchiveEntryFilter& filter() const { return m_filter; }

    /// The entry of an index; none for an invalid one.
    QNLAArchiveFileItem::Ptr itemAt(const QModelIndex& index) const;
    /// The index of an entry that is shown; invalid otherwise.
    QModelIndex indexOf(const QNLAArchiveFileItem* item, int column = 0) const;
    /// Every shown folder that has shown children, parents before children, for expanding
    /// the whole tree at once.
    QModelIndexList expandableIndexes() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node {
        QNLAArchiveFileItem::Ptr item;
        int parent = -1;      // -1: top level
        int rowInParent = -1; // among the shown children; -1 while hidden
        FileFilterOptions kind;
        bool isDirectory = false;
        bool expandable = false;
    };

    void addNode(const QNLAArchiveFileItem::Ptr& item, int parent);
    void judge();
    const Node* nodeOf(const QModelIndex& index) const;
    const std::vector<int>& shownChildren(int node) const;
    QIcon iconFor(const Node& node) const;
    QString typeFor(const Node& node) const;

    std::vector<QNLAArchiveFileItem::Ptr> m_roots;
    ArchiveEntryFilter m_filter;
    std::vector<Node> m_nodes;
    std::vector<int> m_top;
    std::vector<std::vector<int>> m_shown; // by node
    QHash<const QNLAArchiveFileItem*, int> m_nodeOfItem;
    mutable QHash<QString, QIcon> m_icons;   // by extension
    mutable QHash<QString, QString> m_types; // by extension
    QIcon m_folderIcon;
};
