/*
 * Polls one folder and reports archives once they have stopped changing. Each tick stats the
 * folder, lists it again only when needed, compares the archive names with the caller's previous
 * set and puts the new ones in a pending table. Pending entries are then stat-ed and either
 * reported, dropped, or kept with their latest signature for the next tick. The caller has to pass
 * back the set it got from the last look, since arrivals are worked out against it.
 */
#include "app/Common/Monitoring/DownloadFolderScanner.h"

#include "app/Common/Monitoring/ArchiveEntries.h"

#include <QFile>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace braxen {
namespace {

// File systems that keep coarse times (two seconds on FAT) can change a folder twice under one
// time stamp; a folder changed this recently is listed again at the next tick.
constexpr qint64 coarseClockNs = 3'000'000'000;

qint64 nanoseconds(const struct timespec& time) {
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Ages are measured against file modification times, which are wall-clock times; a steady clock
// has an unrelated origin and would give meaningless differences.
qint64 wallClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Names only: nothing is stat-ed, so a large folder costs one pass of readdir.
std::optional<QStringList> listNames(const QByteArray& folder) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.constData()));
    if (!dir)
        return std::nullopt;
    QStringList names;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call. After an error the partial list is discarded, or the
        // unread names would look like removed files.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry)
            break;
        const char* name = entry->d_name;
        // Skips just "." and ".."; other names that begin with a point stay in the list.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        names.append(QFile::decodeName(name));
    }
    if (errno != 0)
        return std::nullopt;
    return names;
}

} // namespace

// The encoded path is built from m_folder, not from the moved-from parameter, so m_folder must
// stay declared before m_encodedFolder.
DownloadFolderScanner::DownloadFolderScanner(QString folder, QStringList extensions,
                                             std::chrono::milliseconds settleTime)
    : m_folder(std::move(folder))
    , m_encodedFolder(QFile::encodeName(m_folder))
    , m_extensions(std::move(extensions))
    , m_settleTime(settleTime) {}

std::optional<DownloadFolderScanner::FolderStamp> DownloadFolderScanner::stampFolder() const {
    struct stat info {};
    if (::stat(m_encodedFolder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FolderStamp{info.st_dev, info.st_ino, nanoseconds(info.st_mtim)};
}

std::optional<DownloadFolderScanner::Signature>
DownloadFolderScanner::signatureOf(const QString& name) const {
    const QByteArray path = QFile::encodeName(ArchiveEntries::pathInFolder(m_folder, name));
    struct stat info {};
    // stat follows symbolic links, so a link is judged by the size and time of its target.
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return Signature{info.st_dev, info.st_ino, qint64(info.st_size), nanoseconds(info.st_mtim),
                     S_ISREG(info.st_mode)};
}

QSet<QString> DownloadFolderScanner::listArchives() {
    // The stamp is taken before the names are read. A change during the listing then makes the
    // folder differ from the stored stamp, and the next tick lists it again; the reverse order
    // could hide that change.
    const auto stamp = stampFolder();
    const auto names = stamp ? listNames(m_encodedFolder) : std::nullopt;
    if (!names) {
        m_listedStamp.reset();
        m_lastArchives.clear();
        return {};
    }
    m_listedStamp = stamp;
    const qint64 age = wallClockNs() - stamp->modifiedNs;
    // A folder changed 1 s ago sets the flag and one changed 5 s ago clears it. A time ahead of
    // the clock gives a negative age and also sets it.
    m_listAgain = age < 0 || age < coarseClockNs;
    m_lastArchives = ArchiveEntries::archiveNames(*names, m_extensions);
    return m_lastArchives;
}

DownloadFolderScanner::Tick DownloadFolderScanner::tick(const QSet<QString>& previous) {
    Tick result;
    const auto stamp = stampFolder();
    if (!stamp) {
        m_listedStamp.reset();
        m_lastArchives.clear();
    } else if (m_listAgain || !m_listedStamp || *m_listedStamp != *stamp) {
        listArchives();
    }
    result.archives = m_lastArchives;

    // Without a stored signature, the first look below can rest on age alone. A name announced
    // again while still pending starts over.
    for (const QString& name : ArchiveEntries::newArchives(previous, result.archives))
        m_pending.insert(name, std::nullopt);

    const qint64 now = wallClockNs();
    // erase returns the following element, so the iterator is advanced by hand only where the
    // entry is kept.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const auto signature = result.archives.contains(it.key()) ? signatureOf(it.key()) : std::nullopt;
        if (!signature) {
            // Gone before it was complete: a cancelled download is never offered.
            it = m_pending.erase(it);
        } else if (isComplete(*signature, it.value(), now, m_settleTime)) {
            result.completed.append(ArchiveEntries::pathInFolder(m_folder, it.key()));
            it = m_pending.erase(it);
        } else {
            it.value() = signature;
            ++it;
        }
    }
    return result;
}

bool DownloadFolderScanner::isComplete(const Signature& now, const std::optional<Signature>& before,
                                       qint64 nowNs, std::chrono::milliseconds settleTime) {
    // A download is often begun as an empty file that the finished data later replaces.
    if (now.regularFile && now.size == 0)
        return false;
    if (before && *before == now)
        return true;
    // With a settle time of 2000 ms, a file written 3 s ago passes at its first look. One written
    // 1.5 s ago is held, then passes at the next tick if its signature is still the same.
    const qint64 age = nowNs - now.modifiedNs;
    return age >= std::chrono::duration_cast<std::chrono::nanoseconds>(settleTime).count();
}

} // namespace braxen
