/*
 * Relays the receiver list of its own scanner through a single instance, made on first use and
 * owned by the application object.
 */
#include "app/Discovery/Cast/KelvraChromeCast.h"

#include <QCoreApplication>
#include <QPointer>

KelvraChromeCast& KelvraChromeCast::shared() {
    static QPointer<KelvraChromeCast> instance;
    if (!instance)
        instance = new KelvraChromeCast(QCoreApplication::instance());
    return *instance;
}

KelvraChromeCast::KelvraChromeCast(QObject* parent)
    : QObject(parent)
    , m_scanner(new CastDeviceScanner(this)) {
    // Queued, so the list is read at delivery: both signals of a replaced receiver then carry the
    // finished list.
    connect(
        m_scanner, &CastDeviceScanner::deviceListDidChange, this,
        [this] { Q_EMIT scanDeviceUpdate(m_scanner->devices()); }, Qt::QueuedConnection);
}
