// DorvelHelper: started by the session at login when the user chose to start Braxen then.
#include "helper/AppDelegate.h"
#include "platform/core/Identifiers.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationDomain(QStringLiteral("qn.com"));
    QCoreApplication::setApplicationName(QStringLiteral("DorvelHelper"));

    // Braxen finds the helper among the running applications by this name.
    QDBusConnection::sessionBus().registerService(platform::Identifiers::helper);

    AppDelegate delegate;
    // Quitting needs a running event loop, so the delegate starts from it.
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
