/*
 * Holds the file list's records and announces their changes to the attached view. Changes to the
 * list do two jobs: they send the model signals Qt requires, and they keep or drop the index by
 * hash and path. That index is extended on append, marked stale when rows shift or a file's keys
 * change, and rebuilt only when rowIndex() is next asked for. Cell contents are not stored but
 * worked out in data() from the record.
 */
#include "app/ViewControllers/MainPage/FileListModel.h"

#include "app/ViewControllers/MainPage/FileListRules.h"
#include "archive/QNFileControl.h"

#include <QTimer>

FileListModel::FileListModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void FileListModel::appendFiles(const QList<QNFile>& files) {
    if (files.isEmpty())
        return;
    const int first = int(m_files.size());
    // The last row is inclusive: two files added to three rows announce rows 3 to 4. An empty list
    // would give a range that ends before it starts, hence the early return.
    beginInsertRows({}, first, first + int(files.size()) - 1);
    m_files.append(files);
    // A stale index is left alone, since the next rowIndex() reads all rows anyway. Extending it
    // before endInsertRows() lets slots of that signal look the new rows up.
    if (m_rowIndexValid) {
        for (int row = first; row < m_files.size(); ++row)
            m_rowIndex.append(row, m_files[row]);
    }
    endInsertRows();
}

void FileListModel::replaceFile(int row, const QNFile& file) {
    if (row < 0 || row >= m_files.size())
        return;
    // Has to come before the assignment, as it compares the old record with the new one.
    fileObjectChanged(row, m_files[row], file);
    m_files[row] = file;
    // The caller may still be adding rows; the row is redrawn once that work is done.
    QPersistentModelIndex index(this->index(row, 0));
    // The persistent index follows its row when rows above it go, and turns invalid when the row
    // itself goes, so the signals never name a wrong row. With the model as context, the call is
    // dropped if the model is destroyed first.
    QTimer::singleShot(0, this, [this, index] {
        if (index.isValid()) {
            Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount_ - 1));
            Q_EMIT fileChanged(index.row());
        }
    });
}

void FileListModel::updateFile(int row, const QNFile& file) {
    if (row < 0 || row >= m_files.size())
        return;
    fileObjectChanged(row, m_files[row], file);
    m_files[row] = file;
    // One range from size to actions, so type and path are covered too; the name and its icon are
    // not.
    Q_EMIT dataChanged(index(row, sizeColumn), index(row, actionsColumn));
    Q_EMIT fileChanged(row);
}

void FileListModel::removeRow(int row) {
    if (row < 0 || row >= m_files.size())
        return;
    beginRemoveRows({}, row, row);
    m_files.removeAt(row);
    // Rows below the removed one move up by one, so their stored numbers no longer hold.
    m_rowIndexValid = false;
    endRemoveRows();
}

// The reference is to the model's own index, whose contents change with later appends and
// rebuilds.
const mainpage::RowIndex& FileListModel::rowIndex() const {
    if (!m_rowIndexValid) {
        m_rowIndex = mainpage::RowIndex::of(m_files);
        m_rowIndexValid = true;
    }
    return m_rowIndex;
}

// Marks the index stale when the record's path or hash differs, or when only one of the two
// records has a file object.
void FileListModel::fileObjectChanged(int row, const QNFile& before, const QNFile& after) {
    Q_UNUSED(row);
    if (before.fileObject == after.fileObject)
        return;
    // A file added again under its path keeps its row's keys unless its hash moved.
    const bool samePath =
        before.fileObject && after.fileObject && before.fileObject->path() == after.fileObject->path();
    const bool sameHash =
        before.fileObject && after.fileObject && before.fileObject->hash() == after.fileObject->hash();
    if (samePath && sameHash)
        return;
    m_rowIndexValid = false;
}

void FileListModel::setColumnTitles(const QStringList& titles) {
    m_titles = titles;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount_ - 1);
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_files.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    const QNFile& file = m_files[index.row()];
    // A record's archive object wins over its file object in the name, size, type, path and icon;
    // with neither, the name, size and path are empty.
    const auto& tmp = file.tmpArchiveObject;
    const auto& object = file.fileObject;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case nameColumn:
            return tmp ? tmp->name : object ? object->name() : QString();
        case sizeColumn:
            return tmp      ? tmp->size
                   : object ? mainpage::sizeText(object->size(), object->isDirectory())
                            : QString();
        case typeColumn:
            return tmp ? tmp->type : file.typeDescription();
        case pathColumn:
            return tmp ? tmp->path : object ? object->path() : QString();
        default:
            return {};
        }
    }
    if (role == Qt::DecorationRole && index.column() == nameColumn) {
        if (tmp)
            return tmp->icon;
        QIcon icon = file.icon();
        if (icon.isNull() && object) {
            // Desktops without an icon theme still show what kind of item a row is.
            if (object->isDirectory())
                icon = QIcon(QStringLiteral(":/images/folder_generic.svg"));
            else if (QNFileControl::checkNameTypeForArchive(object->name()))
                icon = QIcon(QStringLiteral(":/images/archive_icon.svg"));
            else
                icon = QIcon(QStringLiteral(":/images/file_generic.svg"));
        }
        return icon;
    }
    if (role == Qt::TextAlignmentRole && index.column() == sizeColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    // An invalid index stands for the area outside the rows.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // No editing: a name is shown as it stands.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
