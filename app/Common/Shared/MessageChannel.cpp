/*
 * Passes messages between processes as one archive file per identifier plus a notification that
 * carries no content. Sending archives the value, replaces the file and then posts; a listener
 * reacts to the post by reading the file itself. Both sides derive the path through messagePath,
 * whose empty result stands for an unusable channel or identifier and stops every operation early.
 */
#include "app/Common/Shared/MessageChannel.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/DistributedNotifications.h"
#include "platform/core/Paths.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Larger files are no message of ours; reading them would only stall the listener.
constexpr qint64 maximumMessageSize = qint64(16) * 1024 * 1024;

// The identifier becomes part of a path, so a slash or a dot name must not lead out of the folder,
// and a null character would cut the path short in the system call.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Only a regular file is read; a pipe or device put in its place must not block the reader.
std::optional<QByteArray> readRegularFile(const QString& path) {
    // Without O_NONBLOCK, opening a pipe that has no writer would hang here, before its type could
    // be checked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    // Once this succeeds the QFile owns the descriptor and closes it on every return below; until
    // then it has to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat info {};
    // The check is made on the open descriptor, not on the path, so it describes the very file
    // that is read even if a sender replaces the name meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maximumMessageSize)
        return std::nullopt;
    return file.read(maximumMessageSize + 1);
}

} // namespace

MessageChannel MessageChannel::inApplicationGroup(const QString& directory) {
    const QString container = platform::Paths::groupContainer();
    return MessageChannel(container.isEmpty() ? QString() : container + QLatin1Char('/') + directory);
}

MessageChannel::MessageChannel(QString folder)
    : m_folder(std::move(folder)) {
    if (!m_folder.isEmpty())
        platform::Paths::ensurePrivateFolder(m_folder);
}

QString MessageChannel::messagePath(const QString& identifier) const {
    if (m_folder.isEmpty() || !isPlainFileName(identifier))
        return {};
    return m_folder + QLatin1Char('/') + identifier + QStringLiteral(".archive");
}

bool MessageChannel::send(const QVariant& message, const QString& identifier) const {
    const QString path = messagePath(identifier);
    if (path.isEmpty())
        return false;
    const auto archive = platform::KeyedArchive::archive(message);
    if (!archive)
        return false;
    // The file is complete under its name before anyone is told to read it.
    if (platform::AtomicFile::replace(path, *archive))
        return false;
    platform::DistributedNotifications::post(identifier);
    return true;
}

QVariant MessageChannel::read(const QString& identifier, const QSet<QString>& allowedClasses) const {
    const QString path = messagePath(identifier);
    if (path.isEmpty())
        return {};
    const auto bytes = readRegularFile(path);
    if (!bytes)
        return {};
    return platform::KeyedArchive::unarchive(*bytes, allowedClasses).value_or(QVariant());
}

bool MessageChannel::listen(const QString& identifier, const QSet<QString>& allowedClasses, QObject* context,
                            std::function<void(const QVariant& message)> listener) const {
    if (messagePath(identifier).isEmpty())
        return false;
    // The lambda holds its own copy of the channel, so the MessageChannel that was asked to listen
    // may go away first. As the file is read at delivery, two quick sends can hand the listener
    // the second message twice.
    return platform::DistributedNotifications::observe(
        identifier, context,
        [channel = *this, identifier, allowedClasses, listener = std::move(listener)](const QString&) {
            listener(channel.read(identifier, allowedClasses));
        });
}
