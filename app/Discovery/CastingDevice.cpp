/*
 * Builds the common record of a discovered receiver, either from ready values or from a resolved
 * service and its TXT entries, and prints it as one line of text.
 */
#include "app/Discovery/CastingDevice.h"

CastingDevice::CastingDevice(QString id, QString name, QString brand, QString hostName,
                             std::optional<QByteArray> address, qint64 port)
    : id(std::move(id))
    , name(std::move(name))
    , hostName(std::move(hostName))
    , address(std::move(address))
    , port(port)
    , brand(std::move(brand)) {}

CastingDevice CastingDevice::fromService(const ResolvedService& service,
                                         const QHash<QString, QString>& info) {
    // An "fn" entry that is present but empty still wins over the service name, so the name can
    // come out empty.
    const QString name =
        info.contains(QStringLiteral("fn")) ? info.value(QStringLiteral("fn")) : service.name;
    // Without addresses this is an empty byte array, not nullopt, so the optional holds a value
    // either way.
    const QByteArray address = service.addresses.isEmpty() ? QByteArray("") : service.addresses.first();
    return CastingDevice(info.value(QStringLiteral("id")), name, QStringLiteral("Google"), service.hostName,
                         address, service.port);
}

QString CastingDevice::description() const {
    return QStringLiteral("CastDevice(id: ") + id + QStringLiteral(", name: ") + name +
           QStringLiteral(", brand:") + brand + QStringLiteral(", hostName:") + hostName;
}
