#include "app/Common/Settings/Bundle.h"

#include <QDir>
#include <mutex>

// The resources live in a static library, where nothing else would pull them into a program.
static void initializeBundleResources() {
    Q_INIT_RESOURCE(braxen);
}

namespace braxen::Bundle {

void ensureLoaded() {
    static std::once_flag once;
    std::call_once(once, initializeBundleResources);
}

QStringList localizations() {
    ensureLoaded();
    QStringList names;
    const QStringList folders =
        QDir(QStringLiteral(":/")).entryList({QStringLiteral("*.lproj")}, QDir::Dirs, QDir::Name);
    for (const QString& folder : folders)
        names.append(folder.chopped(int(sizeof(".lproj")) - 1));
    return names;
}

} // namespace braxen::Bundle
