#include "app/Common/Settings/LocalizedString.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/QNDefaults.h"
#include "platform/core/StringsTable.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <memory>
#include <mutex>

namespace {

using Table = std::shared_ptr<const platform::StringsTable>;

// The bundled tables never change, so each is parsed once; a missing one is remembered as null.
Table table(const QString& language) {
    static std::mutex mutex;
    static QHash<QString, Table> tables;
    const std::lock_guard lock(mutex);
    if (const auto it = tables.constFind(language); it != tables.cend())
        return *it;
    braxen::Bundle::ensureLoaded();
    const QString path = QStringLiteral(":/") + language + QStringLiteral(".lproj/Localizable.strings");
    Table loaded;
    if (auto parsed = platform::StringsTable::load(path))
        loaded = std::make_shared<const platform::StringsTable>(std::move(*parsed));
    else if (QFile::exists(path))
        qWarning().noquote() << "interface texts:" << path << "is malformed";
    tables.insert(language, loaded);
    return loaded;
}

} // namespace

QString localizedString(const QString& key) {
    Table texts = table(QNDefaults::language());
    // Only a language stored by an older version can lack its folder; English stands in.
    if (!texts)
        texts = table(QStringLiteral("en"));
    if (!texts)
        return key;
    return texts->value(key).value_or(key);
}
