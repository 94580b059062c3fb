// The program: one instance per session. A later start hands its files to the running one and
// ends; the first makes the main window, then runs the launch steps.
#include "app/Common/Settings/QNDefaults.h"
#include "app/Controls/Appearance.h"
#include "app/ViewControllers/AppDelegate.h"
#include "platform/core/Identifiers.h"
#include "platform/core/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTranslator>
#include <QUrl>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_quitPipe[2] = {-1, -1};

// The session ends us with SIGTERM (or SIGINT from a terminal): quit through the event loop, so
// the shut-down steps run and the log reaches its file.
void quitOnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_quitPipe[1], &byte, 1);
}

void installQuitSignals(QObject* context) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_quitPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_quitPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = quitOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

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
    // Wayland finds our desktop entry, and with it our icon, by this name.
    QApplication::setDesktopFileName(platform::Identifiers::application);
    // Numbers, dates and sizes follow the interface language the user chose, in every window.
    QNDefaults::adoptLanguageAsDefaultLocale();

    // Without a desktop that names an icon theme, the one most desktops ship serves; rows fall
    // back to bundled pictures when there is none at all.
    if (!QIcon::hasThemeIcon(QStringLiteral("folder")) &&
        QDir(QStringLiteral("/usr/share/icons/Adwaita")).exists())
        QIcon::setThemeName(QStringLiteral("Adwaita"));

    const QStringList arguments = app.arguments().mid(1);
    platform::SingleInstance instance(platform::Identifiers::application);
    if (!instance.claim()) {
        QStringList urls;
        for (const QUrl& url : urlsOfArguments(arguments))
            urls.append(url.toString(QUrl::FullyEncoded));
        return instance.handOffToRunningInstance(urls) ? 0 : 1;
    }

    applyDesktopAppearance(app);
    // Qt's own texts (the file panel's, the standard buttons') follow the interface language.
    QTranslator qtTexts;
    const QString qtLanguage = QNDefaults::language() == QLatin1String("zh-Hans")   ? QStringLiteral("zh_CN")
                               : QNDefaults::language() == QLatin1String("zh-Hant") ? QStringLiteral("zh_TW")
                                                                                    : QString();
    if (!qtLanguage.isEmpty() && qtTexts.load(QStringLiteral("qtbase_") + qtLanguage,
                                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    installQuitSignals(&app);
    AppDelegate delegate;
    delegate.attach(&instance);
    delegate.showMainWindowAtStart();
    const QList<QUrl> startUrls = urlsOfArguments(arguments);
    delegate.applicationDidFinishLaunching({.isDefaultLaunch = arguments.isEmpty(), .urls = startUrls});
    delegate.openURLs(startUrls);
    // Last: the plug-in sends on the message channel only once this name is owned, and the main
    // page, made above, listens there by now. Until then it parks its requests.
    instance.markLaunched();
    return app.exec();
}
