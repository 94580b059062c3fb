#include "app/Common/Operations/TmpArchiveFileObject.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/LocalizedString.h"
#include "platform/core/Types.h"

TmpArchiveFileObject TmpArchiveFileObject::make(const QString& path) {
    braxen::Bundle::ensureLoaded();
    TmpArchiveFileObject archive;
    archive.icon = QIcon(QStringLiteral(":/images/archive_icon.svg"));
    archive.name = path.section(QLatin1Char('/'), -1);
    archive.path = path;
    // The words the type database gives the finished archive, so the row reads the same before
    // and after; our own text only where the database has none.
    archive.type = platform::Types::typeDescription(platform::Types::mimeTypeForName(archive.name));
    if (archive.type.isEmpty())
        archive.type = localizedString(QStringLiteral("TmpArchiveFileObject.type.zip"));
    archive.size = QStringLiteral("--");
    return archive;
}
