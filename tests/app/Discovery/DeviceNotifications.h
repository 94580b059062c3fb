#pragma once

#include "app/Discovery/KelvraSSDPDiscovery.h"
#include "platform/core/NotificationCenter.h"

#include <QObject>
#include <QString>

/// Relays the facade's device notifications from the process's notification centre as a
/// signal, so that a QSignalSpy can record their names and display texts in order.
class DeviceNotifications : public QObject {
    Q_OBJECT
public:
    DeviceNotifications() {
        for (const QString& name :
             {kelvraDeviceDetectedNotificationName, kelvraDLNADeviceDetectedNotificationName,
              kelvraChromecastDeviceDetectedNotificationName, kelvraRokuDeviceDetectedNotificationName})
            platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, this,
                [this](const platform::Notification& n) { Q_EMIT posted(n.name, n.object.toString()); });
    }

Q_SIGNALS:
    void posted(const QString& name, const QString& object);
};
