#pragma once

#include "app/Common/Operations/QNFile.h"
#include "app/ViewControllers/MainPage/FileListRules.h"

#include <QAbstractTableModel>
#include <QList>

/// The rows of the file list as the table's model: one QNFile per row, in row order, shown in
/// the five columns name, size, type, path and actions (the last is drawn by its cell widget).
/// Every change of the records goes through here, so the table always has as many rows as
/// there are records.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { nameColumn = 0, sizeColumn, typeColumn, pathColumn, actionsColumn, columnCount_ };

    explicit FileListModel(QObject* parent = nullptr);

    const QList<QNFile>& files() const { return m_files; }
    /// The rows by hash and by path; kept up to date as rows are appended, made afresh after
    /// rows went or changed their file.
    const mainpage::RowIndex& rowIndex() const;
    void appendFiles(const QList<QNFile>& files);
    /// Replaces a record; the row's cells are redrawn on the next turn of the event loop.
    void replaceFile(int row, const QNFile& file);
    /// Replaces a record and redraws its size and actions cells now.
    void updateFile(int row, const QNFile& file);
    void removeRow(int row);

    /// Sets the five headings; they are looked up once, in the interface language.
    void setColumnTitles(const QStringList& titles);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    /// A record changed in place; its action cell must show the new state.
    void fileChanged(int row);

private:
    void fileObjectChanged(int row, const QNFile& before, const QNFile& after);

    QList<QNFile> m_files;
    mutable mainpage::RowIndex m_rowIndex;
    mutable bool m_rowIndexValid = true;
    QStringList m_titles;
};
