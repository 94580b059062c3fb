#include "app/Promotion/PromoteRefloManager.h"

#include "app/Discovery/KelvraSSDPDiscovery.h"
#include "app/Promotion/PromoteRefloViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UsageReports.h"
#include "platform/widgets/Popover.h"

#include <QCoreApplication>

PromoteRefloManager& PromoteRefloManager::shared() {
    static PromoteRefloManager* manager = new PromoteRefloManager(QCoreApplication::instance());
    return *manager;
}

PromoteRefloManager::PromoteRefloManager(QObject* parent)
    : QObject(parent) {
    // Widgets must go before the application object does; the manager lives until after it.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        m_popover.reset();
        m_content = nullptr;
    });
    // Making the facade starts no search; it only has to exist to report receivers.
    KelvraSSDPDiscovery::shared();
    platform::NotificationCenter::defaultCenter().addObserver(
        kelvraDeviceDetectedNotificationName, nullptr, this,
        [this](const platform::Notification& n) { deviceDetected(n.name, n.object.toString()); });
}

PromoteRefloManager::~PromoteRefloManager() = default;

platform::Popover& PromoteRefloManager::popover() {
    // Made after the manager itself, since its content reads the manager's device name.
    if (!m_popover) {
        m_popover = std::make_unique<platform::Popover>();
        m_content = new PromoteRefloViewController();
        // The manager is the content's only maker, so it is the one to hand its events on.
        connect(m_content, &PromoteRefloViewController::usageEvent, this,
                [](const QString& name, const QVariantMap& properties) {
                    platform::UsageReports::event(name, properties);
                });
        m_popover->setContent(m_content);
    }
    return *m_popover;
}

PromoteRefloViewController& PromoteRefloManager::content() {
    popover();
    return *m_content;
}

void PromoteRefloManager::closePopover() {
    if (m_popover)
        m_popover->close();
}

void PromoteRefloManager::deviceDetected(const QString& name, const QString&) {
    if (name != kelvraDeviceDetectedNotificationName)
        return;
    // A receiver is announced; the promotion does not act on it yet.
}
