#pragma once

#include "platform/core/NotificationCenter.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
class QWidget;

namespace platform {
class Popover;
class StatusItem;
} // namespace platform

namespace braxen {

/// The application delegate's tray item and popover: the status menu with its two switches
/// (download-folder monitoring, start at login), the popover under the item with what it
/// shows (the monitor set-up, the offer to extract a new download, a promotion), and the
/// start of monitoring together with the one observation of the monitor's finds.
///
/// The delegate owns one, gives it the shared open panel and a way to find the main window,
/// and answers its requests: bringing the main window forward, quitting, applying the
/// start-at-login switch and recording usage events.
class StatusItemController : public QObject {
    Q_OBJECT
public:
    explicit StatusItemController(QObject* parent = nullptr);
    ~StatusItemController() override;

    platform::StatusItem& statusItem() const { return *m_statusItem; }
    platform::Popover& popover() const { return *m_popover; }
    /// The status menu while it is open; null otherwise.
    QMenu* statusMenu() const { return m_menu; }

    void setOpenPanel(QFileDialog* panel) { m_openPanel = panel; }
    void setMainWindowFinder(std::function<QWidget*()> finder) { m_findMainWindow = std::move(finder); }
    /// Makes the promotion that PopoverPromotePaste() shows.
    void setPromotePasteFactory(std::function<QWidget*()> factory) { m_promotePaste = std::move(factory); }

    /// Gives the item its icon and its clicks, and shows it.
    void show();

    /// With "MonitorDownloadFolder" on and a "DownloadFolder" set: starts the monitor and
    /// observes its finds, replacing the earlier observation.
    void startDownloadMonitorIfNeeded();
    /// Ends the observation of the monitor's finds, as a compression does while it writes.
    void stopObservingNewArchives();
    bool isObservingNewArchives() const { return m_newArchiveObserver.has_value(); }

    void closePopover();
    /// Offers the archive in the popover, unless monitoring was switched off meanwhile.
    void showAutoExtractPopover(const QString& path);
    /// Shows the popover under the tray item, or at the screen's corner without a tray.
    void showPopover();
    /// Pops the status menu up, built afresh; `closed` runs once it has gone, after the
    /// chosen item has done its work.
    void showStatusMenu(std::function<void()> closed = {});
    /// Whether "DownloadFolder" is set and a stored grant gives access to it.
    bool isMonitoredFolderAccessible() const;

    enum class Click { left, right };
    /// A click on the tray item: the menu, and afterwards the popover closed or the set-up
    /// offered.
    void togglePopover(Click click);

    /// The menu's switches; the sender is the menu item.
    void enableDownloadMonitor(QAction* item);
    void AddAutoLogin(QAction* item);
    void PopoverPromotePaste();

Q_SIGNALS:
    void openMainWindowRequested();
    void quitRequested();
    /// "EnableAutoLaunch" changed from the menu; the login item should follow it.
    void autoLaunchChanged(bool enabled);
    void usageEvent(const QString& name);

private:
    void setPopoverContent(QWidget* content);
    void newArchivesFound(const platform::Notification& notification);

    std::unique_ptr<platform::StatusItem> m_statusItem;
    std::unique_ptr<platform::Popover> m_popover;
    QPointer<QMenu> m_menu;
    QPointer<QFileDialog> m_openPanel;
    std::function<QWidget*()> m_findMainWindow;
    std::function<QWidget*()> m_promotePaste;
    std::optional<platform::NotificationCenter::ObserverId> m_newArchiveObserver;
};

} // namespace braxen
