/*
 * Decides by text alone, without touching the disk, whether a path is a mount folder or below one:
 * /mnt/usb is, /mnt2 is not.
 */
#include "platform/core/Volumes.h"

namespace platform::Volumes {

QStringList roots() {
    return {QStringLiteral("/media"), QStringLiteral("/run/media"), QStringLiteral("/mnt")};
}

bool isVolumePath(const QString& path) {
    for (const QString& root : roots()) {
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace platform::Volumes
