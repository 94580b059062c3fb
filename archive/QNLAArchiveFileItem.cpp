/*
 * Fills in the entries of the preview's tree and turns one into the attribute map shown to
 * callers. Entries are shared by pointer, and a tree is put together from outside by adding
 * children after an entry is made.
 */
#include "archive/QNLAArchiveFileItem.h"

#include <QDateTime>

QNLAArchiveFileItem::Ptr QNLAArchiveFileItem::make(QString path, QString name, bool isDirectory, qint64 size,
                                                   qint64 mtime) {
    auto item = std::make_shared<QNLAArchiveFileItem>();
    item->m_path = std::move(path);
    item->m_name = std::move(name);
    item->m_isDirectory = isDirectory;
    item->m_size = size;
    item->m_mtime = mtime;
    return item;
}

QVariantMap QNLAArchiveFileItem::fileEntry() const {
    QVariantMap entry;
    entry.insert(QStringLiteral("IsDirectory"), m_isDirectory);
    entry.insert(QStringLiteral("Path"), m_path);
    // A folder's size is 0 in the map, unlike fileSize(), which gives -1.
    entry.insert(QStringLiteral("Size"), m_isDirectory ? qint64(0) : m_size);
    // A time of 0 or below counts as unknown, and the key is then left out, so readers must allow
    // for its absence.
    if (m_mtime > 0)
        entry.insert(QStringLiteral("ModificationDate"), QDateTime::fromSecsSinceEpoch(m_mtime));
    return entry;
}
