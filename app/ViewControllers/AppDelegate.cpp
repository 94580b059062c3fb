#include "app/ViewControllers/AppDelegate.h"

#include "app/Common/Notifications/NotificationsManager.h"
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Shared/AppGroupDefaults.h"
#include "app/Common/Shared/GlobalVariables.h"
#include "app/Common/Shared/WormMessage.h"
#include "app/Common/Support/AppLogger.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/Common/Support/ServerConfigHelper.h"
#include "app/Promotion/MoreToolsViewController.h"
#include "app/Promotion/PromoteStikkoViewController.h"
#include "app/ViewControllers/MainMenuController.h"
#include "app/ViewControllers/MainPage/QNCompressionWorkflow.h"
#include "app/ViewControllers/MainPage/QNIncomingRequests.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "app/ViewControllers/MainWindowController.h"
#include "app/ViewControllers/Preferences/PreferenceGeneralVC.h"
#include "app/ViewControllers/Preferences/PreferenceTabViewController.h"
#include "app/ViewControllers/Preferences/PreferenceWindowController.h"
#include "app/ViewControllers/StatusItem/StatusItemController.h"
#include "app/ViewControllers/Tutorial/WelcomeWindowController.h"
#include "archive/QNLAPreviewWrapper.h"
#include "platform/core/DistributedNotifications.h"
#include "platform/core/Identifiers.h"
#include "platform/core/Keychain.h"
#include "platform/core/LoginItem.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/TreeRemoval.h"
#include "platform/core/UsageReports.h"
#include "platform/core/Workspace.h"
#include "platform/widgets/DockIcon.h"
#include "platform/widgets/OpenPanel.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/Sheet.h"
#include "platform/widgets/WindowActivation.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QSplitter>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>
#include <QUuid>
#include <algorithm>
#include <cstdio>

namespace {
AppDelegate* g_delegate = nullptr;
}

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
    , m_openPanel(new platform::OpenPanel)
    , m_statusItemController(std::make_unique<braxen::StatusItemController>()) {
    g_delegate = this;
    m_openPanel->setObjectName(QStringLiteral("openPanel"));
    // Our own panel behaves the same on every desktop and can be a sheet of the window.
    m_openPanel->setOption(QFileDialog::DontUseNativeDialog, true);
    m_openPanel->setOption(QFileDialog::HideNameFilterDetails, true);
    // Wide enough that sizes, types and dates read in full.
    m_openPanel->resize(900, 560);
    m_openPanel->setDirectory(QDir::homePath());
    if (auto* details = m_openPanel->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->header()->setStretchLastSection(false);
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (auto* splitter = m_openPanel->findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({170, 730});
    m_statusItemController->popover().setObjectName(QStringLiteral("popover"));
    m_statusItemController->setOpenPanel(m_openPanel);
    m_statusItemController->setMainWindowFinder([this]() -> QWidget* { return m_mainWindowController; });
    m_statusItemController->setPromotePasteFactory([this]() -> QWidget* {
        auto* promotion = new PromoteStikkoViewController;
        connect(promotion, &PromoteStikkoViewController::usageEvent, this,
                [](const QString& name) { platform::UsageReports::event(name); });
        connect(promotion, &PromoteStikkoViewController::closeRequested, m_statusItemController.get(),
                &braxen::StatusItemController::closePopover);
        return promotion;
    });
    connect(m_statusItemController.get(), &braxen::StatusItemController::openMainWindowRequested, this,
            &AppDelegate::openMainWindow);
    connect(m_statusItemController.get(), &braxen::StatusItemController::quitRequested, qApp,
            &QCoreApplication::quit, Qt::QueuedConnection);
    connect(m_statusItemController.get(), &braxen::StatusItemController::autoLaunchChanged, this,
            &AppDelegate::applyLoginItem);
    connect(m_statusItemController.get(), &braxen::StatusItemController::usageEvent, this,
            [](const QString& name) { platform::UsageReports::event(name); });
}

AppDelegate::~AppDelegate() {
    // Bounded by the keychain's timeout, should a prompt still be open; at once after a quit,
    // which stops every wait for the keychain.
    if (m_passwordImport.joinable())
        m_passwordImport.join();
    m_preferenceWindow.reset();
    m_welcomeWindow.reset();
    m_statusItemController.reset();
    m_ownedMainWindow.reset();
    delete m_openPanel.data();
    if (g_delegate == this)
        g_delegate = nullptr;
}

AppDelegate* AppDelegate::shared() {
    return g_delegate;
}

MainWindowController* findMainWindow() {
    AppDelegate* delegate = AppDelegate::shared();
    return delegate ? delegate->mainWindowController() : nullptr;
}

void AppDelegate::showMainWindowAtStart() {
    if (!m_ownedMainWindow) {
        m_ownedMainWindow = std::make_unique<MainWindowController>(m_openPanel);
        m_ownedMainWindow->setObjectName(QStringLiteral("mainWindow"));
        m_mainWindowController = m_ownedMainWindow.get();
        m_ownedMainWindow->qnViewController()->compression()->startDownloadMonitorIfNeeded =
            [self = QPointer<AppDelegate>(this)] {
                if (self)
                    self->startDownloadMonitorIfNeeded();
            };
        m_mainMenu = new MainMenuController(m_ownedMainWindow.get());
        connect(m_mainMenu, &MainMenuController::aboutRequested, this, &AppDelegate::showAbout);
        connect(m_ownedMainWindow.get(), &MainWindowController::tutorialRequested, this,
                &AppDelegate::showWelcomeWindow);
        connect(m_mainMenu, &MainMenuController::openPreferenceWindow, m_ownedMainWindow.get(),
                &MainWindowController::actionOpenPreference);
        connect(m_ownedMainWindow.get(), &MainWindowController::preferencesRequested, this,
                &AppDelegate::showPreferences);
        connect(m_ownedMainWindow.get(), &MainWindowController::moreToolsRequested, this,
                &AppDelegate::showMoreTools);
    }
    m_ownedMainWindow->show();
}

void AppDelegate::applicationDidFinishLaunching(const LaunchOptions& options) {
    if (m_launched)
        return;
    m_launched = true;
    // 1. Requests archived by the file manager's plug-in name its class by its own module.
    WormMessage::registerArchivedClassName();
    // 2. Passwords of earlier versions join the password book. Sealing them may wait for a
    // keyring prompt, which must never hold the window; nothing later in the launch needs them.
    // A prompt dismissed lately is not shown again at this start.
    m_passwordImport = std::thread([] { QNPasswordManager::shared().migratePasswordNoteAtLaunch(); });
    // 3.
    localizeMainMenu();
    // 4.
    configureLoginItem();
    // 5.
    startUsageReporting();
    // 6. The launch does not wait for it.
    ServerConfigHelper::shared().fetchServerConfig();
    // 7. From here on, presses on our notifications are answered.
    connect(&NotificationsManager::shared(), &NotificationsManager::openMainWindowRequested, this,
            &AppDelegate::openMainWindow, Qt::UniqueConnection);
    // 8.
    clearWebCache();
    // 9.
    m_statusItemController->show();
    // 10. Bookmarks may take a while; the user can work meanwhile.
    loadBookmarksThenStartMonitor();
    // 11.
    QNLAPreviewWrapper::cleanTemporaryDirectoryCache();
    // 12. A start to open something must not find an old request of the file manager. A start by
    // the plug-in's address keeps it: the plug-in may have parked it after the main page looked,
    // while we were still launching, and the address then tells the page to look again.
    if (!options.isDefaultLaunch && !announcesParkedRequest(options.urls))
        AppGroupDefaults::setRightMouseSelectedUrls(std::nullopt);
    // 13. Leaving the task bar needs a tray to come back from; without one this changes nothing.
    if (QNDefaults::boolean(QStringLiteral("enableHideDockerIcon"), false))
        platform::DockIcon::setHidden(true);
    // 14.
    if (!QNDefaults::boolean(QStringLiteral("alreadyShowTutorial"), false)) {
        showWelcomeWindow();
        QNDefaults::set(true, QStringLiteral("alreadyShowTutorial"));
    }
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

void AppDelegate::applicationWillTerminate() {
    // A keyring prompt that is still open would hold the keychain's and the import's threads,
    // which the end of the process waits for; what they were to write stays pending.
    platform::Keychain::stopWaiting();
    // A job cut off by the end of the process would leave its half-written output behind.
    if (m_mainWindowController)
        m_mainWindowController->qnViewController()->stopAllJobs(jobsStopPatience);
    AppGroupDefaults::setRightMouseSelectedUrls(std::nullopt);
    platform::DistributedNotifications::post(QStringLiteral("killHelper"),
                                             platform::Identifiers::application);
}

bool AppDelegate::announcesParkedRequest(const QList<QUrl>& urls) {
    const QString scheme = QUrl(GlobalVariables::RightMenuUrl).scheme();
    return std::any_of(urls.begin(), urls.end(), [&](const QUrl& url) {
        return url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
    });
}

void AppDelegate::openURLs(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    if (announcesParkedRequest(urls)) {
        lookForParkedRequest();
        // Our own address starts us or brings us forward; the desktop leaves the second to us.
        openMainWindow();
    }
    // The first item decides; the application's own scheme only starts or raises us.
    if (urls.first().scheme() != QLatin1String("file"))
        return;
    QNDefaults::setOpenedFileURLs(urls);
    platform::NotificationCenter::defaultCenter().post(kNotificationGlobalOpen);
    QTimer::singleShot(openedFilesDelayMs, this, [this] {
        openMainWindow();
        // A tutorial on screen stays in front of the window the files bring up: at the first
        // start it is what the user is to read first.
        if (m_welcomeWindow && m_welcomeWindow->isVisible() && !m_welcomeWindow->isMinimized())
            platform::WindowActivation::bringForward(m_welcomeWindow.get());
    });
}

void AppDelegate::lookForParkedRequest() {
    // A page not yet shown looks at its first showing.
    QNViewController* page = m_mainWindowController ? m_mainWindowController->qnViewController() : nullptr;
    if (page && page->hasAppeared())
        page->incomingRequests()->handlePendingExtensionTasks();
}

void AppDelegate::applicationShouldHandleReopen() {
    openMainWindow();
}

void AppDelegate::attach(platform::SingleInstance* instance) {
    connect(instance, &platform::SingleInstance::openRequested, this,
            [this](const QStringList& urls, const QVariantMap&) {
                QList<QUrl> list;
                for (const QString& url : urls)
                    list.append(QUrl(url));
                openURLs(list);
            });
    connect(instance, &platform::SingleInstance::activated, this,
            &AppDelegate::applicationShouldHandleReopen);
}

void AppDelegate::openMainWindow() {
    if (!m_mainWindowController) {
        showMainWindowAtStart();
        return;
    }
    platform::WindowActivation::bringForward(m_mainWindowController);
}

void AppDelegate::showWelcomeWindow() {
    if (!m_welcomeWindow) {
        m_welcomeWindow = std::make_unique<braxen::WelcomeWindowController>();
    }
    m_welcomeWindow->showWindow();
}

void AppDelegate::showPreferences(int tabIndex) {
    if (!m_preferenceWindow) {
        m_preferenceWindow = std::make_unique<PreferenceWindowController>();
        // Choosing a folder to watch starts the same monitor, and the same listening for its
        // finds, as the launch does.
        m_preferenceWindow->tabViewController()->generalItem()->startDownloadMonitorIfNeeded =
            [self = QPointer<AppDelegate>(this)] {
                if (self)
                    self->startDownloadMonitorIfNeeded();
            };
    }
    if (tabIndex >= 0 && tabIndex < m_preferenceWindow->tabViewController()->count())
        m_preferenceWindow->tabViewController()->setCurrentIndex(tabIndex);
    m_preferenceWindow->showWindow();
}

void AppDelegate::showMoreTools() {
    if (m_mainWindowController)
        MoreToolsViewController::present(m_mainWindowController);
}

void AppDelegate::localizeMainMenu() {
    if (m_mainMenu)
        m_mainMenu->localizeMainMenu();
}

void AppDelegate::configureLoginItem() {
    const bool helperRunning = platform::Workspace::isApplicationRunning(platform::Identifiers::helper);
    // The switch is applied at every launch, so an entry removed behind our back comes back.
    applyLoginItem(QNDefaults::boolean(QStringLiteral("EnableAutoLaunch"), false));
    // The helper, when it runs, is told that we are here and may quit.
    if (helperRunning)
        platform::DistributedNotifications::post(QStringLiteral("KillLaucher"),
                                                 platform::Identifiers::application);
}

void AppDelegate::applyLoginItem(bool enabled) {
    if (enabled) {
        const bool done = platform::LoginItem::setEnabled(true);
        std::puts(done ? "Login item enabled" : "Login item could not be enabled");
        std::fflush(stdout);
    } else {
        platform::LoginItem::setEnabled(false);
    }
}

void AppDelegate::startUsageReporting() {
    // One id per installation, made at the first launch; it names no person.
    QString userId = QNDefaults::object(usageIdKey).toString();
    if (userId.isEmpty()) {
        userId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        QNDefaults::set(userId, usageIdKey);
    }
    // The reports' country field carries the interface locale's language code.
    const QLocale::Language language = QLocale().language();
    const QString languageCode = language == QLocale::C || language == QLocale::AnyLanguage
                                     ? QString()
                                     : QLocale::languageToCode(language);
    platform::UsageReports::start(userId, languageCode);
    platform::UsageReports::event(QStringLiteral("App_Launch"));
}

void AppDelegate::clearWebCache() {
    const QString cache = platform::Paths::caches() + QStringLiteral("/WebCache");
    if (QFileInfo::exists(cache))
        platform::TreeRemoval::removeTree(cache);
}

void AppDelegate::loadBookmarksThenStartMonitor() {
    QPointer<AppDelegate> self(this);
    QThreadPool::globalInstance()->start([self] {
        QNBookMarkCacher::shared().loadBookMarks();
        if (self)
            QMetaObject::invokeMethod(self, &AppDelegate::startDownloadMonitorIfNeeded, Qt::QueuedConnection);
    });
}

void AppDelegate::startDownloadMonitorIfNeeded() {
    if (m_statusItemController)
        m_statusItemController->startDownloadMonitorIfNeeded();
}

void AppDelegate::showAbout() {
    if (!m_mainWindowController)
        return;
    platform::Sheet::Alert alert;
    alert.message = QStringLiteral("Braxen");
    alert.informativeText = QCoreApplication::applicationVersion();
    alert.buttons = {localizedString(QStringLiteral("Error.OK"))};
    alert.cancelButton = 0;
    alert.style = platform::Sheet::Alert::Style::Information;
    alert.icon = QIcon(QStringLiteral(":/images/AppIcon.svg"));
    platform::Sheet::alert(m_mainWindowController, alert, this, [](int) {
    })->setObjectName(QStringLiteral("aboutAlert"));
}
