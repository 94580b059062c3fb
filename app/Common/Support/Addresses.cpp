/*
 * Looks an entry up in the user defaults first and in the bundled JSON second, trimming either
 * result.
 */
#include "app/Common/Support/Addresses.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/QNDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace braxen::Addresses {
namespace {

// Parsed once, at the first lookup that finds no override; if the resource cannot be opened, the
// empty object stays for the whole run.
QJsonObject bundled() {
    static const QJsonObject entries = [] {
        Bundle::ensureLoaded();
        QFile file(QStringLiteral(":/addresses/addresses.json"));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(file.readAll()).object();
    }();
    return entries;
}

} // namespace

QString value(const QString& entry) {
    // Any stored string wins, even a blank one, which trims to empty and so switches the bundled
    // entry off.
    const QVariant override = QNDefaults::object(entry);
    if (override.typeId() == QMetaType::QString)
        return override.toString().trimmed();
    return bundled().value(entry).toString().trimmed();
}

QString baseUrl(const QString& entry) {
    QString address = value(entry);
    if (address.isEmpty())
        return {};
    if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("https://"));
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

} // namespace braxen::Addresses
