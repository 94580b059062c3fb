#include "helper/AppDelegate.h"

#include "app/Common/Shared/GlobalVariables.h"
#include "platform/core/DistributedNotifications.h"
#include "platform/core/Workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcHelper, "braxen.helper")

namespace {

// A build tree, or a folder both programs were unpacked into, has the application beside the
// helper; an installed helper finds it through the bus or its desktop entry instead.
void launchMainApp() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/braxen");
    if (const QFileInfo info(beside); info.isFile() && info.isExecutable()) {
        if (!QProcess::startDetached(beside, {}))
            qCWarning(lcHelper) << "could not start" << beside;
        return;
    }
    platform::Workspace::launchMainApplication();
}

} // namespace

const QString& AppDelegate::killLauncherNotification() {
    static const QString name = QStringLiteral("KillLaucher");
    return name;
}

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent) {}

void AppDelegate::applicationDidFinishLaunching() {
    launchMainAppOrQuit();
}

void AppDelegate::launchMainAppOrQuit() {
    const QString& mainApp = GlobalVariables::MainAppIdentifier;
    if (platform::Workspace::isApplicationRunning(mainApp)) {
        terminate();
        return;
    }
    // Observing comes before the launch, so that a notification Braxen posts while it finishes
    // launching is not missed.
    const bool listening = platform::DistributedNotifications::observe(
        killLauncherNotification(), this, [this](const QString& object) {
            if (object == GlobalVariables::MainAppIdentifier)
                terminate();
        });
    launchMainApp();
    if (!listening) {
        // Without a session bus nothing could ever tell the helper to go.
        qCInfo(lcHelper) << "no session bus: Braxen was started, nothing to wait for";
        terminate();
    }
}

void AppDelegate::terminate() {
    QCoreApplication::quit();
}
