/*
 * Keeps a map from path to bookmark bytes in memory and mirrors it to the user defaults. The
 * constructor fills the map; storing and removing change it and write it back through
 * writeLocked(), while loading prunes it without writing. Opening a grant takes two steps:
 * resolve() turns the bytes back into a path, then startAccessingResource() asks the system
 * whether that path is readable. Methods that lock the mutex must not call one another while
 * holding it, as it is not recursive.
 */
#include "app/Common/Support/QNBookMarkCacher.h"

#include "app/Common/Support/AppLogger.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/Volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

// The flush makes the line appear at once even when standard output is a pipe or a file, where it
// would otherwise wait in the buffer.
void print(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The bookmark of a path is the path's bytes; it can only be made for something that exists.
std::optional<QByteArray> makeBookmark(const QString& path) {
    // exists() follows symbolic links, so a link whose target is gone gets no bookmark.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    return QFile::encodeName(path);
}

struct Resolved {
    QString path;
    QString error;
};

// Undoes makeBookmark(). Exactly one of the two fields is filled: a path on success, an error
// otherwise, so callers test whether the path is empty. Existence is not checked here.
Resolved resolve(const QByteArray& data) {
    const QString path = QFile::decodeName(data);
    if (data.isEmpty() || data.contains('\0') || !QDir::isAbsolutePath(path))
        return {QString(), QStringLiteral("The bookmark data names no absolute path.")};
    return {QDir::cleanPath(path), QString()};
}

// Access starts when this process, as it runs now, can read the path.
bool startAccessingResource(const QString& path) {
    // AT_EACCESS checks with the effective user and group, as a real open would; plain access()
    // uses the real ones.
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK, AT_EACCESS) == 0;
}

// Whether the grant of `granted` covers `path`: the same path or a folder above it.
bool covers(const QString& granted, const QString& path) {
    if (granted == path)
        return true;
    if (granted == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The separator test keeps /home/a from covering /home/ab. Reading that position is in range:
    // the paths differ and one starts with the other, so `path` is longer. The root is handled
    // above because it already ends in the separator.
    return path.startsWith(granted) && path.at(granted.size()) == QLatin1Char('/');
}

QString pathOf(const QUrl& url) {
    // Cleaning drops a trailing slash and resolves "..", so /home/a/ and /home/a name the same
    // grant; covers() compares plain text and relies on it.
    return QDir::cleanPath(url.toLocalFile());
}

} // namespace

QNBookMarkCacher& QNBookMarkCacher::shared() {
    // Allocated and never deleted, so a worker thread still running at exit does not meet a
    // destroyed cache.
    static QNBookMarkCacher* cacher = new QNBookMarkCacher;
    return *cacher;
}

QNBookMarkCacher::QNBookMarkCacher() {
    const QVariant stored = platform::UserDefaults::standard().object(storeKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = stored.toMap();
    QMap<QString, QByteArray> bookmarks;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // One value of another kind makes the whole stored value unusable.
        if (it.value().typeId() != QMetaType::QByteArray)
            return;
        bookmarks.insert(it.key(), it.value().toByteArray());
    }
    // Assigned only after every value passed, so a rejected store leaves the map empty, not half
    // filled.
    m_currentBookMarks = bookmarks;
}

void QNBookMarkCacher::loadBookMarks() {
    std::lock_guard lock(m_mutex);
    QStringList invalid;
    for (auto it = m_currentBookMarks.cbegin(); it != m_currentBookMarks.cend(); ++it) {
        const QString& path = it.key();
        if (!QFileInfo::exists(path)) {
            // An unmounted volume, say: kept for the next launch.
            print(QStringLiteral("The Bookmark target path ") + path + QStringLiteral(" is't exist"));
            continue;
        }
        const Resolved resolved = resolve(it.value());
        // A grant whose bytes do not resolve is reported but stays in the map; just the unreadable
        // ones are collected for removal.
        if (resolved.path.isEmpty()) {
            print(QStringLiteral("Generate book mark url failed ") + resolved.error);
            continue;
        }
        const bool accessed = startAccessingResource(resolved.path);
        if (!accessed) {
            APP_LOG_INFO("Invalid Bookmark:{}", LogSafe(path));
            invalid << path;
        }
        print(QStringLiteral("Accessed status: ") +
              (accessed ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(' ') +
              resolved.path);
    }
    // Removal waits until the loop is over, since taking entries out during it would invalidate
    // the iterator.
    for (const QString& path : invalid)
        m_currentBookMarks.remove(path);
    APP_LOG_INFO("QNBookMarkCacher loadBookMarks count:{}", m_currentBookMarks.size());
}

QStringList QNBookMarkCacher::volumeBookMarkPaths() const {
    std::lock_guard lock(m_mutex);
    QStringList paths;
    for (auto it = m_currentBookMarks.cbegin(); it != m_currentBookMarks.cend(); ++it) {
        if (platform::Volumes::isVolumePath(it.key()))
            paths << it.key();
    }
    return paths;
}

bool QNBookMarkCacher::startAccessing(const QUrl& url) {
    if (!url.isLocalFile())
        return false;
    const QString path = pathOf(url);
    std::lock_guard lock(m_mutex);
    bool result = false;
    for (auto it = m_currentBookMarks.cbegin(); it != m_currentBookMarks.cend(); ++it) {
        if (!covers(it.key(), path))
            continue;
        const Resolved resolved = resolve(it.value());
        if (resolved.path.isEmpty()) {
            print(QStringLiteral("Generate book mark url failed ") + resolved.error);
            continue;
        }
        result = startAccessingResource(resolved.path);
        print(QStringLiteral("Accessed status: ") +
              (result ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(' ') + resolved.path);
    }
    return result;
}

void QNBookMarkCacher::store(const QList<QUrl>& urls) {
    std::lock_guard lock(m_mutex);
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = pathOf(url);
        // A grant of the folder makes one grant beneath it redundant.
        for (auto it = m_currentBookMarks.begin(); it != m_currentBookMarks.end(); ++it) {
            // The arguments are the other way round from startAccessing(): here the new path is
            // the grant and the held key is tested against it. An equal key matches too.
            if (covers(path, it.key())) {
                m_currentBookMarks.erase(it);
                // The erased iterator is no longer valid, so the loop has to end here and not
                // advance it.
                break;
            }
        }
        const auto data = makeBookmark(path);
        if (!data) {
            APP_LOG_INFO("QNBookMarkCacher store bookmark failed:{}", LogSafe(path));
            continue;
        }
        APP_LOG_INFO("QNBookMarkCacher store bookmark success:{}", LogSafe(path));
        m_currentBookMarks.insert(path, *data);
        writeLocked();
    }
}

void QNBookMarkCacher::removeBookMark(const QString& path) {
    std::lock_guard lock(m_mutex);
    // The key must match as stored: the path is not cleaned here, so /home/a/ does not remove
    // /home/a. Without a match the store is still written.
    m_currentBookMarks.remove(path);
    writeLocked();
}

QMap<QString, QByteArray> QNBookMarkCacher::currentBookMarks() const {
    std::lock_guard lock(m_mutex);
    return m_currentBookMarks;
}

// Replaces the stored value with the whole map, so entries that loadBookMarks() dropped from
// memory also leave the store at the next write. Taking the mutex here would deadlock, as the
// caller already holds it.
void QNBookMarkCacher::writeLocked() {
    QVariantMap map;
    for (auto it = m_currentBookMarks.cbegin(); it != m_currentBookMarks.cend(); ++it)
        map.insert(it.key(), it.value());
    auto& defaults = platform::UserDefaults::standard();
    defaults.set(storeKey, map);
    defaults.synchronize();
}
