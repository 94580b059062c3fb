#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <memory>

namespace platform {

/// A file as it was when first looked at: its URL, name, path, size, kind and modification
/// date, read once. Later changes on disk do not reach it, so its hash stays put for its
/// whole life and can serve as a key. Shared read-only between threads.
class LocalFile {
public:
    /// Reads the file's values now; a file that does not exist gives size 0 and no date.
    static std::shared_ptr<const LocalFile> make(const QUrl& url);
    static std::shared_ptr<const LocalFile> make(const QString& path);

    QUrl url() const { return m_url; }
    QString name() const { return m_name; }
    QString path() const { return m_path; }
    qint64 size() const { return m_size; }
    bool isDirectory() const { return m_isDirectory; }
    QDateTime modificationDate() const { return m_modificationDate; }

    /// Combines URL, size and modification date.
    size_t hash() const { return m_hash; }

    /// Equal when URL and size agree; the date takes no part.
    bool operator==(const LocalFile& other) const { return m_url == other.m_url && m_size == other.m_size; }

private:
    LocalFile() = default;

    QUrl m_url;
    QString m_name;
    QString m_path;
    qint64 m_size = 0;
    bool m_isDirectory = false;
    QDateTime m_modificationDate;
    size_t m_hash = 0;
};

} // namespace platform
