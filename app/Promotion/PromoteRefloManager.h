#pragma once

#include <QObject>
#include <QString>
#include <memory>

class PromoteRefloViewController;
namespace platform {
class Popover;
}

/// Keeps the screen-mirroring promotion's popover and listens for receivers that the LAN
/// discovery reports. Nothing shows the popover or names a receiver yet.
class PromoteRefloManager : public QObject {
    Q_OBJECT
public:
    /// Made on first use; lives as long as the application object.
    static PromoteRefloManager& shared();

    QString deviceName() const { return m_deviceName; }
    /// The popover, with its content made on first use.
    platform::Popover& popover();
    PromoteRefloViewController& content();

    void closePopover();

private:
    explicit PromoteRefloManager(QObject* parent);
    ~PromoteRefloManager() override;
    void deviceDetected(const QString& name, const QString& object);

    QString m_deviceName;
    std::unique_ptr<platform::Popover> m_popover;
    PromoteRefloViewController* m_content = nullptr;
};
