#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

/// A receiver found on the local network, whatever the technology: a cast receiver, a UPnP
/// renderer or a Roku box.
class CastingDevice {
public:
    /// A resolved Bonjour service, as the cast-receiver scanner hands it over.
    struct ResolvedService {
        QString name;
        QString hostName;
        /// Socket-address structures, as the resolver gives them.
        QList<QByteArray> addresses;
        qint64 port = 0;
    };

    CastingDevice(QString id, QString name, QString brand, QString hostName,
                  std::optional<QByteArray> address, qint64 port);
    /// From a resolved cast service and its TXT record, which holds the receiver's "id".
    static CastingDevice fromService(const ResolvedService& service, const QHash<QString, QString>& info);

    QString id;
    QString name;
    QString hostName;
    std::optional<QByteArray> address;
    qint64 port = 0;
    QString brand;

    QString description() const;
};
