#include "platform/core/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::AtomicFile {
namespace {

QString systemError(const char* what) {
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, QByteArrayView contents) {
    const char* data = contents.data();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// mkostemp's names: the file's name behind a point, a point and six characters.
QString temporaryPattern(const QFileInfo& info) {
    return QStringLiteral(".") + info.fileName() + QStringLiteral(".??????");
}

} // namespace

std::optional<QString> replace(const QString& path, QByteArrayView contents, mode_t mode) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make the folder ") + folder;

    // The temporary file lies in the same folder, so the rename never crosses file systems.
    QByteArray temporary = QFile::encodeName(
        folder + QLatin1Char('/') + temporaryPattern(info).replace(QLatin1Char('?'), QLatin1Char('X')));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return systemError("mkostemp");
    const auto fail = [&](const char* what) {
        QString reason = systemError(what);
        ::close(fd);
        ::unlink(temporary.constData());
        return reason;
    };
    if (::fchmod(fd, mode) != 0)
        return fail("fchmod");
    if (!writeAll(fd, contents))
        return fail("write");
    // Without this a crash after the rename could leave the new name on empty blocks.
    if (::fsync(fd) != 0)
        return fail("fsync");
    if (::close(fd) != 0) {
        const QString reason = systemError("close");
        ::unlink(temporary.constData());
        return reason;
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = systemError("rename");
        ::unlink(temporary.constData());
        return reason;
    }
    // The rename itself lives in the folder; make it durable too. A failure here changes
    // nothing that readers see, so it is not reported.
    if (const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

void removeLeftovers(const QString& path, std::chrono::seconds olderThan) {
    const QFileInfo info(path);
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-olderThan.count());
    const QFileInfoList leftovers =
        QDir(info.absolutePath())
            .entryInfoList({temporaryPattern(info)}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& leftover : leftovers) {
        if (olderThan.count() == 0 || leftover.lastModified().toUTC() < limit)
            QFile::remove(leftover.absoluteFilePath());
    }
}

std::optional<QString> setAside(const QString& path) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        return std::nullopt;
    return target;
}

} // namespace platform::AtomicFile
