#include "app/Common/Operations/TmpArchiveFileObject.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/LocalizedString.h"

TmpArchiveFileObject TmpArchiveFileObject::make(const QString& path) {
    braxen::Bundle::ensureLoaded();
    TmpArchiveFileObject archive;
    archive.icon = QIcon(QStringLiteral(":/images/archive_icon.svg"));
    archive.name = path.section(QLatin1Char('/'), -1);
    archive.path = path;
    archive.type = localizedString(QStringLiteral("TmpArchiveFileObject.type.zip"));
    archive.size = QStringLiteral("--");
    return archive;
}
