/*
 * Runs the tray item, its menu and its popover, and connects them to the download monitor. A left
 * click shows the menu first and decides about the popover once the menu has gone; a right click
 * closes the popover and shows the menu alone. Settings are read afresh from QNDefaults at each
 * decision, so a switch flipped in the menu takes effect at the next check. Finds come in on the
 * monitor's thread and are queued to this object's thread, where the current observer id decides
 * whether they still count. The main window, quitting and usage events are left to signals.
 */
#include "app/ViewControllers/StatusItem/StatusItemController.h"

#include "app/Common/Monitoring/QNMonitorDownloads.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/Controls/BundleResources.h"
#include "app/ViewControllers/StatusItem/QNAutoExtractViewController.h"
#include "app/ViewControllers/StatusItem/QNMonitorSetupViewController.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/StatusItem.h"

#include <QAction>
#include <QFileDialog>
#include <QIcon>
#include <QMenu>
#include <QTimer>

namespace braxen {

namespace {

// These texts are the keys in the stored settings: changing one would orphan the value already
// saved under it.
const QString monitorKey = QStringLiteral("MonitorDownloadFolder");
const QString downloadFolderKey = QStringLiteral("DownloadFolder");
const QString autoLaunchKey = QStringLiteral("EnableAutoLaunch");

// The popover's size while it has nothing to show.
constexpr QSize emptyPopoverSize(382, 153);

// A folder that was never set comes back as an empty string, which the callers take as no folder.
QString downloadFolder() {
    return QNDefaults::object(downloadFolderKey).toString();
}

// The monitor lists the new archives' paths; anything else is not a find.
std::optional<QString> firstPath(const platform::Notification& notification) {
    const QVariant value = notification.userInfo.value(QNMonitorDownloads::archivePathsKey);
    QStringList paths;
    if (value.typeId() == QMetaType::QStringList) {
        paths = value.toStringList();
    } else if (value.typeId() == QMetaType::QVariantList) {
        // One entry that is not a string rejects the whole batch: a list of "a.zip" and the number
        // 7 gives nothing, not "a.zip".
        for (const QVariant& item : value.toList()) {
            if (item.typeId() != QMetaType::QString)
                return std::nullopt;
            paths << item.toString();
        }
    }
    // Only the first entry counts, so an empty string followed by "b.zip" is no find either.
    if (paths.isEmpty() || paths.first().isEmpty())
        return std::nullopt;
    return paths.first();
}

} // namespace

StatusItemController::StatusItemController(QObject* parent)
    : QObject(parent) {
    // The icon below is read from a resource path, so the resources have to be loaded before it is
    // made.
    controls::loadBundleResources();
    m_statusItem =
        std::make_unique<platform::StatusItem>(QIcon(QStringLiteral(":/images/statusBarIcon.svg")));
    m_popover = std::make_unique<platform::Popover>();
}

StatusItemController::~StatusItemController() {
    // Before anything goes: a find may be being delivered on the monitor's thread.
    stopObservingNewArchives();
    // The menu has no parent, so one still open must be deleted here; after it has closed and
    // deleted itself the QPointer is null.
    if (m_menu)
        delete m_menu;
}

// Meant to be called once: each call adds another pair of click connections, and a second pair
// would handle every click twice.
void StatusItemController::show() {
    m_statusItem->setToolTip(localizedString(QStringLiteral("AppDelegate.Status.ToolTip")));
    connect(m_statusItem.get(), &platform::StatusItem::leftClicked, this,
            [this] { togglePopover(Click::left); });
    connect(m_statusItem.get(), &platform::StatusItem::rightClicked, this,
            [this] { togglePopover(Click::right); });
    m_statusItem->setVisible(true);
}

void StatusItemController::startDownloadMonitorIfNeeded() {
    if (!QNDefaults::boolean(monitorKey, false))
        return;
    if (downloadFolder().isEmpty())
        return;
    QNMonitorDownloads::shared().startMonitor();

    // Dropping the old observer first keeps at most one registered, however often monitoring is
    // started.
    stopObservingNewArchives();
    // Finds arrive on the monitor's thread; the popover is shown on ours. A find queued by an
    // earlier observation is dropped, so that one find never offers twice.
    auto id = std::make_shared<platform::NotificationCenter::ObserverId>(0);
    *id = platform::NotificationCenter::defaultCenter().addObserver(
        kQNMonitorDownloadsNewArchiveFile, nullptr, this,
        [this, id](const platform::Notification& notification) {
            // The id is known only once addObserver returns, yet a find may arrive before that.
            // The shared holder is therefore read inside the queued call, which runs on this
            // thread after the assignment below. After stopObservingNewArchives() the optional is
            // empty and equals no id, so finds still queued are dropped.
            QMetaObject::invokeMethod(
                this,
                [this, id, notification] {
                    if (m_newArchiveObserver == *id)
                        newArchivesFound(notification);
                },
                Qt::QueuedConnection);
        });
    m_newArchiveObserver = *id;
}

void StatusItemController::stopObservingNewArchives() {
    if (m_newArchiveObserver)
        platform::NotificationCenter::defaultCenter().removeObserver(*m_newArchiveObserver);
    m_newArchiveObserver.reset();
}

void StatusItemController::newArchivesFound(const platform::Notification& notification) {
    // Only the first of a batch is offered: the popover holds one offer.
    if (const auto path = firstPath(notification))
        showAutoExtractPopover(*path);
}

void StatusItemController::closePopover() {
    m_popover->hide();
}

void StatusItemController::setPopoverContent(QWidget* content) {
    m_popover->setContent(content);
}

void StatusItemController::showAutoExtractPopover(const QString& path) {
    // Switching monitoring off leaves the monitor running; its finds are ignored here.
    if (!QNDefaults::boolean(monitorKey, false))
        return;
    auto* controller = QNAutoExtractViewController::instantiate(path);
    connect(controller, &QNAutoExtractViewController::closePopoverRequested, this,
            &StatusItemController::closePopover);
    connect(controller, &QNAutoExtractViewController::openMainWindowRequested, this,
            &StatusItemController::openMainWindowRequested);
    connect(controller, &QNAutoExtractViewController::usageEvent, this, &StatusItemController::usageEvent);
    setPopoverContent(controller);
    showPopover();
}

void StatusItemController::showPopover() {
    // Reached without content when, for example, no promotion factory is set; the placeholder
    // gives the popover a size to show.
    if (!m_popover->content()) {
        auto* empty = new QWidget();
        empty->setFixedSize(emptyPopoverSize);
        m_popover->setContent(empty);
    }
    m_popover->showRelativeTo(m_statusItem->anchorRect());
}

void StatusItemController::showStatusMenu(std::function<void()> closed) {
    // Closing a menu that is still open also queues its own `closed` callback, as any other
    // dismissal does.
    if (m_menu)
        m_menu->close();
    auto* menu = new QMenu();
    menu->setObjectName(QStringLiteral("statusMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);

    QAction* monitor =
        menu->addAction(localizedString(QStringLiteral("AppDelegate.Status.Menu.MonitorDownload")));
    monitor->setObjectName(QStringLiteral("monitorDownloadItem"));
    monitor->setCheckable(true);
    monitor->setChecked(QNDefaults::boolean(monitorKey, false));
    // Connected to triggered, not toggled, so that setting the check mark from the stored value is
    // never taken for a user's choice.
    connect(monitor, &QAction::triggered, this, [this, monitor] { enableDownloadMonitor(monitor); });

    QAction* autoLogin =
        menu->addAction(localizedString(QStringLiteral("AppDelegate.Status.Menu.AddAutoLogin")));
    autoLogin->setObjectName(QStringLiteral("autoLoginItem"));
    autoLogin->setCheckable(true);
    autoLogin->setChecked(QNDefaults::boolean(autoLaunchKey, false));
    connect(autoLogin, &QAction::triggered, this, [this, autoLogin] { AddAutoLogin(autoLogin); });

    menu->addSeparator();

    QAction* open = menu->addAction(localizedString(QStringLiteral("AppDelegate.Status.Menu.Open")));
    open->setObjectName(QStringLiteral("openItem"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, &StatusItemController::openMainWindowRequested);

    QAction* quit = menu->addAction(localizedString(QStringLiteral("AppDelegate.Status.Menu.Quit")));
    quit->setObjectName(QStringLiteral("quitItem"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &StatusItemController::quitRequested);

    // A menu hides before the chosen item fires; the caller's next step waits for the item.
    connect(menu, &QMenu::aboutToHide, this, [this, closed = std::move(closed)] {
        // The zero timer fires once control is back in the event loop, after the item's action.
        // Take a left click that switches monitoring on with no folder set: the callback then
        // reads the new value and offers the set-up; run directly on hiding, it would still read
        // "off" and do nothing. `closed` is copied because the menu may be gone by then.
        QTimer::singleShot(0, this, [closed] {
            if (closed)
                closed();
        });
    });
    m_menu = menu;
    m_statusItem->popUpMenu(menu);
}

// This is more than a query: with a folder set, each call asks the bookmark cache to start
// accessing it.
bool StatusItemController::isMonitoredFolderAccessible() const {
    const QString folder = downloadFolder();
    if (folder.isEmpty())
        return false;
    return QNBookMarkCacher::shared().startAccessing(QUrl::fromLocalFile(folder));
}

void StatusItemController::togglePopover(Click click) {
    if (click == Click::right) {
        closePopover();
        showStatusMenu();
        return;
    }
    // Three outcomes after the menu: a visible popover is closed; with the folder accessible or
    // monitoring off nothing happens; with monitoring on and no access the set-up is shown.
    showStatusMenu([this] {
        if (m_popover->isVisible()) {
            closePopover();
            return;
        }
        if (isMonitoredFolderAccessible() || !QNDefaults::boolean(monitorKey, false))
            return;
        QNMonitorSetupViewController::Delegate delegate;
        delegate.openPanel = m_openPanel;
        // The callbacks hold QPointers because the set-up waits for the user and may answer after
        // the popover or this controller has gone; they then do nothing.
        delegate.closePopover = [popover = QPointer<platform::Popover>(m_popover.get())] {
            if (popover)
                popover->hide();
        };
        delegate.findMainWindow = m_findMainWindow;
        delegate.startDownloadMonitorIfNeeded = [self = QPointer<StatusItemController>(this)] {
            if (self)
                self->startDownloadMonitorIfNeeded();
        };
        setPopoverContent(QNMonitorSetupViewController::instantiate(std::move(delegate)));
        showPopover();
    });
}

void StatusItemController::enableDownloadMonitor(QAction* item) {
    Q_ASSERT(item);
    // A checkable item has already flipped when it fires: its state now is the new one.
    const bool on = item->isChecked();
    QNDefaults::set(on, monitorKey);
    // The switch stays on even when the folder is not accessible; only the start is left out, and
    // the set-up popover can make up for it through its delegate.
    if (on && isMonitoredFolderAccessible())
        startDownloadMonitorIfNeeded();
    // Posted for on and off alike, and after the value is stored, so that observers reading the
    // setting see the new one.
    platform::NotificationCenter::defaultCenter().post(kQNMonitorStatusChanged);
}

void StatusItemController::AddAutoLogin(QAction* item) {
    Q_ASSERT(item);
    const bool on = item->isChecked();
    QNDefaults::set(on, autoLaunchKey);
    Q_EMIT autoLaunchChanged(on);
}

void StatusItemController::PopoverPromotePaste() {
    Q_EMIT usageEvent(QStringLiteral("PromotePaste_Show"));
    // Without a factory the content is cleared, which makes showPopover() put in its empty
    // placeholder.
    setPopoverContent(m_promotePaste ? m_promotePaste() : nullptr);
    showPopover();
}

} // namespace braxen
