/*
 * Works out where an entry's temporary copy lies in the cache and copies files, links and folders
 * from there with plain POSIX calls. Paths are checked as text, by cleaning them and comparing
 * prefixes, while what lies on disk is examined with lstat, so a link is seen as itself. Copying
 * recurses through folders, creates each target new and reports failure by its result, without
 * removing what was written.
 */
#include "app/Preview/EntryCopier.h"

#include "archive/QNLAPreviewWrapper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// Tries a hard link first if asked, and falls back to copying bytes when linking fails. A copy
// keeps the permission bits, subject to the umask, plus owner read and write: 0444 asks for 0644.
// A hard link shares the source's data and mode.
bool copyFile(const QString& source, const QString& target, mode_t mode, bool linkFiles) {
    if (linkFiles && ::link(encoded(source).constData(), encoded(target).constData()) == 0)
        return true;
    const int in = ::open(encoded(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    // O_EXCL never opens what is there already, a planted link included.
    const int out = ::open(encoded(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           (mode & 0777) | 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        // A write may take less than it was given: if 40000 of 65536 bytes go out, the next round
        // starts at 40000. An interrupted call is retried from the same place.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok)
            break;
    }
    ::close(in);
    // Closing can report a write error that came late, so its result counts too.
    if (::close(out) != 0)
        ok = false;
    return ok;
}

} // namespace

// Cleaning resolves ".." before the comparison: with the folder "/c/x", "/c/x/../y" becomes "/c/y"
// and is refused. The added slash keeps "/c/xy/f" from passing as inside "/c/x".
std::optional<QString> EntryCopier::temporaryPath(const QString& archivePath,
                                                  const QNLAArchiveFileItem& item) {
    const QString path = QDir::cleanPath(QNLAPreviewWrapper::itemPath(archivePath, item));
    const QString folder = cacheFolder(archivePath, item);
    if (!path.startsWith(folder + QLatin1Char('/')) || path.size() <= folder.size() + 1)
        return std::nullopt;
    return path;
}

// Cuts the entry's own path off the end, before cleaning, as cleaning could change the length.
// "/c/x/docs/a.txt" less the 10 characters of "docs/a.txt" leaves "/c/x/", cleaned to "/c/x".
QString EntryCopier::cacheFolder(const QString& archivePath, const QNLAArchiveFileItem& item) {
    const QString path = QNLAPreviewWrapper::itemPath(archivePath, item);
    return QDir::cleanPath(path.left(path.size() - item.archivePath().size()));
}

bool EntryCopier::exists(const QString& path) {
    struct stat info {};
    return ::lstat(encoded(path).constData(), &info) == 0;
}

bool EntryCopier::isNonEmptyFile(const QString& path) {
    struct stat info {};
    return ::lstat(encoded(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool EntryCopier::isFolder(const QString& path) {
    struct stat info {};
    return ::lstat(encoded(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EntryCopier::copyTree(const QString& source, const QString& target, bool linkFiles) {
    struct stat info {};
    if (::lstat(encoded(source).constData(), &info) != 0)
        return false;
    if (S_ISREG(info.st_mode))
        return copyFile(source, target, info.st_mode, linkFiles);
    if (S_ISLNK(info.st_mode)) {
        QByteArray text(4096, '\0');
        const ssize_t length = ::readlink(encoded(source).constData(), text.data(), size_t(text.size()));
        // A result that fills the buffer may have been cut short, so it counts as a failure.
        // readlink adds no terminator; truncating sets the end.
        if (length < 0 || length >= text.size())
            return false;
        text.truncate(int(length));
        return ::symlink(text.constData(), encoded(target).constData()) == 0;
    }
    if (!S_ISDIR(info.st_mode))
        return false; // devices and pipes have no place in an extraction
    // Fails if the target exists, so folders are never merged. The owner keeps full access while
    // the contents are written; the source's bits are applied afterwards, 0555 becoming 0755.
    if (::mkdir(encoded(target).constData(), 0700) != 0)
        return false;
    bool ok = true;
    // Hidden brings in dot files, and System brings in dangling links and special files, which
    // would otherwise be skipped silently.
    const QStringList names = QDir(source).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // The copy stands before "&& ok", so one failed entry does not stop the ones after it.
    for (const QString& name : names)
        ok = copyTree(source + QLatin1Char('/') + name, target + QLatin1Char('/') + name, linkFiles) && ok;
    ::chmod(encoded(target).constData(), (info.st_mode & 0777) | 0700);
    return ok;
}

std::optional<QString> EntryCopier::makeDragFolder(const QString& cacheFolder) {
    const QString root = QFileInfo(cacheFolder).path();
    const QString folder =
        root + QStringLiteral("/drag-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // An existing root is fine, but its parent must be there already. For "/c/x" the root is "/c".
    if (::mkdir(encoded(root).constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (::mkdir(encoded(folder).constData(), 0700) != 0)
        return std::nullopt;
    return folder;
}
