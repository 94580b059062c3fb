#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>
#include <vector>

/// One entry of an archive's entry tree, as the preview lists it. Read only once listed.
class QNLAArchiveFileItem {
public:
    using Ptr = std::shared_ptr<QNLAArchiveFileItem>;

    const std::vector<Ptr>& children() const { return m_children; }
    /// The number of children of a folder; -1 for an entry that cannot be expanded.
    int numberOfChildren() const { return m_isDirectory ? int(m_children.size()) : -1; }
    /// The entry's attributes: "IsDirectory" (bool), "Path" (its path in the archive),
    /// "Size" (bytes) and "ModificationDate" (date time).
    QVariantMap fileEntry() const;
    /// The entry's name: what is shown, and where it goes below a destination folder.
    QString relativePath() const { return m_name; }
    /// The file name offered when the entry is dragged out.
    QString fullPath() const { return m_name; }
    /// Bytes; below 0 for folders, whose size is not shown.
    qint64 fileSize() const { return m_isDirectory ? -1 : m_size; }

    bool isDirectory() const { return m_isDirectory; }
    /// The entry's path in the archive, "folder/name".
    QString archivePath() const { return m_path; }

    static Ptr make(QString path, QString name, bool isDirectory, qint64 size, qint64 mtime);
    void addChild(Ptr child) { m_children.push_back(std::move(child)); }
    void setAttributes(qint64 size, qint64 mtime) {
        m_size = size;
        m_mtime = mtime;
    }

private:
    QString m_path;
    QString m_name;
    bool m_isDirectory = false;
    qint64 m_size = 0;
    qint64 m_mtime = 0;
    std::vector<Ptr> m_children;
};
