// The program: one instance per session. A later start hands its files to the running one and
// ends; the first makes the main window, then runs the launch steps.
#include "app/ViewControllers/AppDelegate.h"
#include "platform/core/Identifiers.h"
#include "platform/core/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

namespace {

// What the desktop passes (%U): URLs, or paths against the folder we were started in.
QList<QUrl> urlsOfArguments(const QStringList& arguments) {
    QList<QUrl> urls;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (argument.contains(QLatin1String("://")) || argument.startsWith(QLatin1String("file:")))
            urls.append(QUrl(argument));
        else
            urls.append(QUrl::fromLocalFile(QDir::current().absoluteFilePath(argument)));
    }
    return urls;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationDomain(QStringLiteral("qn.com"));
    QApplication::setApplicationName(QStringLiteral("Braxen"));
    QApplication::setApplicationVersion(QStringLiteral(BRAXEN_VERSION));
    QApplication::setDesktopFileName(platform::Identifiers::application);

    const QStringList arguments = app.arguments().mid(1);
    platform::SingleInstance instance(platform::Identifiers::application);
    if (!instance.claim()) {
        QStringList urls;
        for (const QUrl& url : urlsOfArguments(arguments))
            urls.append(url.toString(QUrl::FullyEncoded));
        return instance.handOffToRunningInstance(urls) ? 0 : 1;
    }

    AppDelegate delegate;
    delegate.attach(&instance);
    delegate.showMainWindowAtStart();
    delegate.applicationDidFinishLaunching({.isDefaultLaunch = arguments.isEmpty()});
    delegate.openURLs(urlsOfArguments(arguments));
    instance.markLaunched();
    return app.exec();
}
