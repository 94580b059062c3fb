/*
 * Flattens the archive's item tree into one vector of nodes and serves it to Qt views as a tree
 * model. A node's position in `m_nodes` is its identity: model indexes carry it as their internal
 * id, and `m_top`, `m_shown` and `m_nodeOfItem` store it. `setRootItems` rebuilds the nodes and
 * `setFilter` keeps them; both then run `judge`, which works out the visible rows inside a model
 * reset. The view's later questions read those stored rows.
 */
#include "app/Preview/ArchiveEntryModel.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Preview/LocalFileInformationGenerator.h"
#include "archive/QNFileControl.h"
#include "platform/core/Types.h"

#include <QElapsedTimer>

namespace {

// `shownChildren` returns a reference, so its empty answer needs an object that outlives the call.
const std::vector<int> noChildren;

} // namespace

ArchiveEntryModel::ArchiveEntryModel(QObject* parent)
    : QAbstractItemModel(parent) {}

ArchiveEntryModel::~ArchiveEntryModel() = default;

// The node tables are emptied before they are refilled, since positions restart at 0 and old ones
// would point at wrong entries. Null roots get no node, though `rootItems` still returns them.
void ArchiveEntryModel::setRootItems(std::vector<QNLAArchiveFileItem::Ptr> roots) {
    beginResetModel();
    m_roots = std::move(roots);
    m_nodes.clear();
    m_top.clear();
    m_nodeOfItem.clear();
    for (const auto& root : m_roots)
        if (root)
            addNode(root, -1);
    judge();
    endResetModel();
}

// Adds an item and then its descendants, so a parent's position is always lower than its
// children's. For a folder A with files x and y followed by a top-level B, the positions are A 0,
// x 1, y 2, B 3.
void ArchiveEntryModel::addNode(const QNLAArchiveFileItem::Ptr& item, int parent) {
    const int at = int(m_nodes.size());
    Node node;
    node.item = item;
    node.parent = parent;
    // The item's own flag is what its "IsDirectory" attribute says, without building the
    // attribute map for each of many thousand entries.
    node.isDirectory = item->isDirectory();
    // A count of -1 marks an entry that cannot be opened; a folder with 0 children still counts as
    // expandable.
    node.expandable = item->numberOfChildren() != -1;
    node.kind = node.isDirectory ? FileFilterOptions::others : kindOption(item->relativePath());
    // The recursion below may reallocate `m_nodes`, so the parent is passed on by position and
    // never by reference.
    m_nodes.push_back(std::move(node));
    m_nodeOfItem.insert(item.get(), at);
    if (parent < 0)
        m_top.push_back(at);
    for (const auto& child : item->children())
        if (child)
            addNode(child, at);
}

void ArchiveEntryModel::setFilter(ArchiveEntryFilter filter) {
    beginResetModel();
    m_filter = std::move(filter);
    judge();
    endResetModel();
}

// Fills `m_shown` and each node's `rowInParent`, which must agree: a shown child at row r of its
// parent is `m_shown[parent][r]`. It must run inside a model reset, because rows change without
// any other signal.
void ArchiveEntryModel::judge() {
    // Each match of a runaway pattern ends at the matcher's step limit, but over many
    // thousand names that still adds up; past this budget the pattern counts as matching
    // nothing, as an invalid one does.
    constexpr qint64 searchBudgetMs = 1500;
    QElapsedTimer clock;
    clock.start();
    int matched = 0;
    m_shown.assign(m_nodes.size(), {});
    // Top-level rows are numbered without asking the filter, so they stay visible whatever the
    // search says.
    for (int row = 0; row < int(m_top.size()); ++row)
        m_nodes[size_t(m_top[size_t(row)])].rowInParent = row;
    // Nodes are in depth-first order, so each folder's shown children come in their order.
    for (size_t at = 0; at < m_nodes.size(); ++at) {
        Node& node = m_nodes[at];
        if (node.parent < 0)
            continue;
        // The clock is read at every 16th file that is put to a valid search, which keeps the
        // timing cheap beside the matching.
        if (!node.isDirectory && !m_filter.searchIsEmpty() && m_filter.searchIsValid() &&
            (++matched & 15) == 0 && clock.elapsed() > searchBudgetMs) {
            // Starts over so that files already accepted are judged by the same rule as the rest.
            // The second pass cannot come back here, because `giveUpSearch` leaves the search
            // neither empty nor valid.
            m_filter.giveUpSearch();
            judge();
            return;
        }
        const bool shown = node.isDirectory || m_filter.passesFile(node.kind, node.item->relativePath());
        if (!shown) {
            // Clears the row left by an earlier filter; `indexOf` reads -1 as hidden.
            node.rowInParent = -1;
            continue;
        }
        auto& siblings = m_shown[size_t(node.parent)];
        // The row is taken before the push. With children x, y and z of which y is hidden, x gets
        // row 0 and z row 1.
        node.rowInParent = int(siblings.size());
        siblings.push_back(int(at));
    }
}

// Rejects indexes of other models and ids past the end. An index kept across `setRootItems` can
// still carry an id in range that now belongs to another entry, so items, not indexes, should be
// kept over a reload.
const ArchiveEntryModel::Node* ArchiveEntryModel::nodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const auto at = size_t(index.internalId());
    return at < m_nodes.size() ? &m_nodes[at] : nullptr;
}

// A negative node stands for the invisible root, whose children are the top level.
const std::vector<int>& ArchiveEntryModel::shownChildren(int node) const {
    if (node < 0)
        return m_top;
    return size_t(node) < m_shown.size() ? m_shown[size_t(node)] : noChildren;
}

QNLAArchiveFileItem::Ptr ArchiveEntryModel::itemAt(const QModelIndex& index) const {
    const Node* node = nodeOf(index);
    return node ? node->item : nullptr;
}

// Finds the entry by pointer identity, so an equal item from another listing of the same archive
// is not found.
QModelIndex ArchiveEntryModel::indexOf(const QNLAArchiveFileItem* item, int column) const {
    const auto found = m_nodeOfItem.constFind(item);
    if (found == m_nodeOfItem.constEnd())
        return {};
    const Node& node = m_nodes[size_t(*found)];
    if (node.rowInParent < 0)
        return {};
    // A node is shown only when all its ancestors are: folders always are.
    return createIndex(node.rowInParent, column, quintptr(*found));
}

// Walks depth first with an explicit stack. Lists are pushed in reverse so that the first entry is
// popped first: for top-level A, holding folder C with a file, and then B with a file, the result
// is A, C, B.
QModelIndexList ArchiveEntryModel::expandableIndexes() const {
    QModelIndexList list;
    std::vector<int> pending(m_top.rbegin(), m_top.rend());
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        const Node& node = m_nodes[size_t(at)];
        const auto& children = m_shown[size_t(at)];
        if (!node.expandable || children.empty())
            continue;
        list.append(createIndex(node.rowInParent, 0, quintptr(at)));
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (m_nodes[size_t(*child)].isDirectory)
                pending.push_back(*child);
    }
    return list;
}

// The view passes a row among the shown children; the returned index carries the node's position
// instead. With y hidden between x and z, row 1 leads to the node of z.
QModelIndex ArchiveEntryModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    int parentNode = -1;
    if (parent.isValid()) {
        const Node* node = nodeOf(parent);
        if (!node || !node->expandable)
            return {};
        parentNode = int(parent.internalId());
    }
    const auto& children = shownChildren(parentNode);
    if (row >= int(children.size()))
        return {};
    return createIndex(row, column, quintptr(children[size_t(row)]));
}

// The parent index is always in column 0, matching `rowCount`, which gives children to column 0
// alone.
QModelIndex ArchiveEntryModel::parent(const QModelIndex& child) const {
    const Node* node = nodeOf(child);
    if (!node || node->parent < 0)
        return {};
    const Node& parent = m_nodes[size_t(node->parent)];
    return createIndex(parent.rowInParent, 0, quintptr(node->parent));
}

// Counts shown children only, so an expandable folder can report 0 rows while `hasChildren` says
// true.
int ArchiveEntryModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(m_top.size());
    if (parent.column() != 0)
        return 0;
    const Node* node = nodeOf(parent);
    if (!node || !node->expandable)
        return 0;
    return int(shownChildren(int(parent.internalId())).size());
}

int ArchiveEntryModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

bool ArchiveEntryModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return !m_top.empty();
    if (parent.column() != 0)
        return false;
    // A folder whose children are all hidden keeps its disclosure triangle.
    const Node* node = nodeOf(parent);
    return node && node->expandable;
}

QIcon ArchiveEntryModel::iconFor(const Node& node) const {
    if (node.isDirectory) {
        if (m_folderIcon.isNull())
            const_cast<ArchiveEntryModel*>(this)->m_folderIcon = QNFileControl::folderIcon();
        return m_folderIcon;
    }
    // The first file met with a given extension supplies the icon for later files with the same
    // one.
    const QString extension = filterExtension(node.item->relativePath());
    auto found = m_icons.constFind(extension);
    if (found == m_icons.constEnd())
        found = m_icons.insert(extension, QNFileControl::iconForFilePath(node.item->relativePath()));
    return *found;
}

QString ArchiveEntryModel::typeFor(const Node& node) const {
    // The type of a name depends on its extension only, so one lookup serves them all.
    const QString key = node.isDirectory ? QStringLiteral("/") : filterExtension(node.item->relativePath());
    auto found = m_types.constFind(key);
    if (found != m_types.constEnd())
        return *found;
    // Folders, and files whose name gives no description, fall back to a general type. The final
    // text is cached either way, so the fallback is not looked up again.
    QString text = node.isDirectory
                       ? QString()
                       : QNFileControl::humanReadableFileTypeForFileName(node.item->relativePath());
    if (text.isEmpty())
        text = QNFileControl::typeDescriptionFor(node.isDirectory ? QStringLiteral("public.folder")
                                                                  : QStringLiteral("public.item"));
    m_types.insert(key, text);
    return text;
}

QVariant ArchiveEntryModel::data(const QModelIndex& index, int role) const {
    const Node* node = nodeOf(index);
    if (!node)
        return {};
    const QNLAArchiveFileItem& item = *node->item;
    switch (index.column()) {
    case NameColumn:
        // Names are shown as plain text by the view's item delegate, never as markup.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return item.relativePath();
        if (role == Qt::DecorationRole)
            return iconFor(*node);
        break;
    case SizeColumn:
        if (role == Qt::DisplayRole) {
            // A negative size is shown as blank, whereas a size of 0 is formatted like other
            // sizes.
            if (node->isDirectory || item.fileSize() < 0)
                return QString();
            return platform::Types::formatByteCount(item.fileSize());
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case TypeColumn:
        if (role == Qt::DisplayRole)
            return typeFor(*node);
        break;
    default:
        break;
    }
    return {};
}

QVariant ArchiveEntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractItemModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return localizedString(QStringLiteral("ArchivePreviewViewController.NameColumn.Title"));
    case SizeColumn:
        // The size column has the key named after the path column, and the type column the one
        // named after the size; the tables' texts are written to fit the columns.
        return localizedString(QStringLiteral("ArchivePreviewViewController.FilePathTableColumn.Title"));
    case TypeColumn:
        return localizedString(QStringLiteral("ArchivePreviewViewController.SizeTableColumn.Title"));
    default:
        return {};
    }
}

Qt::ItemFlags ArchiveEntryModel::flags(const QModelIndex& index) const {
    if (!nodeOf(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // Tells the view not to ask this row for children, so it must match `expandable`, on which
    // `rowCount` and `hasChildren` also rest.
    if (!m_nodes[size_t(index.internalId())].expandable)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}
