#include "platform/core/AppGroupSuite.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"
#include "platform/core/PropertyList.h"
#include "platform/core/PropertyListFile.h"

#include <QDebug>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

/// Holds an exclusive flock on a lock file for its lifetime.
class FileLock {
public:
    explicit FileLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (m_fd < 0)
            return;
        int result = 0;
        while ((result = ::flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (result != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock() {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

} // namespace

AppGroupSuite* AppGroupSuite::shared() {
    static AppGroupSuite* suite = [] {
        const QString folder = Paths::groupContainer();
        return folder.isEmpty() ? nullptr : new AppGroupSuite(folder);
    }();
    return suite;
}

AppGroupSuite::AppGroupSuite(QString folder)
    : m_path(folder + QStringLiteral("/defaults.plist"))
    , m_lockPath(folder + QStringLiteral("/defaults.plist.lock")) {}

QVariantMap AppGroupSuite::current() const {
    struct stat info {};
    const std::lock_guard lock(m_mutex);
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0) {
        m_modified = -1;
        return {};
    }
    const qint64 modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    // Every writer replaces the file by a rename, so a new file has a new inode.
    if (info.st_dev == m_device && info.st_ino == m_inode && modified == m_modified && info.st_size == m_size)
        return m_cached;
    const PropertyListFile::Contents contents = PropertyListFile::read(m_path);
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_modified = modified;
    m_size = info.st_size;
    m_cached = contents.values;
    return m_cached;
}

QVariant AppGroupSuite::object(const QString& key) const {
    return current().value(key);
}

QVariantMap AppGroupSuite::dictionaryRepresentation() const {
    return current();
}

bool AppGroupSuite::set(const QString& key, const QVariant& value) {
    std::optional<QVariant> clean;
    if (value.isValid()) {
        clean = PropertyList::normalized(value);
        if (!clean) {
            qWarning().noquote() << "shared settings: refused a value of kind" << value.metaType().name()
                                 << "for" << key;
            return false;
        }
    }
    const FileLock lock(m_lockPath);
    if (!lock.held()) {
        qWarning().noquote() << "shared settings: cannot lock" << m_lockPath;
        return false;
    }
    // Every writer holds the lock, so no temporary file now belongs to a living write.
    AtomicFile::removeLeftovers(m_path);
    PropertyListFile::Contents contents = PropertyListFile::read(m_path);
    if (contents.status == PropertyListFile::Status::Damaged) {
        if (!PropertyListFile::setAside(m_path)) {
            qWarning().noquote() << "shared settings:" << m_path << "is damaged and cannot be set aside";
            return false;
        }
        qWarning().noquote() << "shared settings:" << m_path << "was damaged and is set aside";
    }
    if (clean)
        contents.values.insert(key, *clean);
    else if (contents.values.remove(key) == 0 && contents.status != PropertyListFile::Status::Damaged)
        return true;
    if (const auto error = PropertyListFile::write(m_path, contents.values)) {
        qWarning().noquote() << "shared settings: cannot write" << m_path << "-" << *error;
        return false;
    }
    return true;
}

QVariantMap AppGroupSuite::take(const QStringList& keys, const QStringList& removed) {
    const FileLock lock(m_lockPath);
    if (!lock.held()) {
        qWarning().noquote() << "shared settings: cannot lock" << m_lockPath;
        return {};
    }
    AtomicFile::removeLeftovers(m_path);
    PropertyListFile::Contents contents = PropertyListFile::read(m_path);
    if (contents.status == PropertyListFile::Status::Damaged)
        return {};
    QVariantMap taken;
    for (const QString& key : keys) {
        if (const auto found = contents.values.constFind(key); found != contents.values.cend())
            taken.insert(key, *found);
    }
    qsizetype gone = 0;
    for (const QString& key : removed)
        gone += contents.values.remove(key);
    if (gone == 0)
        return taken;
    if (const auto error = PropertyListFile::write(m_path, contents.values)) {
        // What stays in the file was not taken: it is read again next time, never lost.
        qWarning().noquote() << "shared settings: cannot write" << m_path << "-" << *error;
        return {};
    }
    return taken;
}

} // namespace platform
