/*
 * Takes one snapshot of a file's metadata from a URL or a path, so that the object handed out
 * stays fixed afterwards.
 */
#include "platform/core/LocalFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace platform {

std::shared_ptr<const LocalFile> LocalFile::make(const QUrl& url) {
    std::shared_ptr<LocalFile> file(new LocalFile);
    file->m_path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : url.path();
    file->m_url = url.isLocalFile() ? QUrl::fromLocalFile(file->m_path) : url;
    const QFileInfo info(file->m_path);
    file->m_name = info.fileName();
    if (info.exists()) {
        file->m_isDirectory = info.isDir();
        file->m_size = file->m_isDirectory ? 0 : info.size();
        file->m_modificationDate = info.lastModified();
    }
    file->m_hash =
        qHashMulti(0, file->m_url, file->m_size,
                   file->m_modificationDate.isValid() ? file->m_modificationDate.toMSecsSinceEpoch() : 0);
    return file;
}

std::shared_ptr<const LocalFile> LocalFile::make(const QString& path) {
    return make(QUrl::fromLocalFile(path));
}

} // namespace platform
