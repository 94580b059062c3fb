#pragma once

#include "app/Discovery/Cast/CastDeviceScanner.h"

#include <QObject>

/// The owner of the one cast-receiver scanner; relays each change of its list, with the
/// whole list, from the event loop.
class KelvraChromeCast : public QObject {
    Q_OBJECT
public:
    static inline const QString scanDeviceUpdateNotificationName =
        QStringLiteral("KelvraChromeCastScanDeviceUpdate");

    /// Made on first use; lives as long as the application object.
    static KelvraChromeCast& shared();
    explicit KelvraChromeCast(QObject* parent = nullptr);

    CastDeviceScanner& scanner() { return *m_scanner; }
    void startScan() { m_scanner->startScanning(); }
    void stopScan() { m_scanner->stopScanning(); }

Q_SIGNALS:
    /// "KelvraChromeCastScanDeviceUpdate": the scanner's current receivers.
    void scanDeviceUpdate(const QList<CastingDevice>& devices);

private:
    CastDeviceScanner* m_scanner;
};
