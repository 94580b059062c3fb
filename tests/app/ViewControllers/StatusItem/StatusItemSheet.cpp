// Renders the tray menu, both popovers and the tutorial pages onto PNG files, light and dark, in
// every interface language, so that clipped texts and missing images can be seen.
// Usage: statusitem-sheet OUTPUT-FOLDER

#include "app/Common/Settings/QNDefaults.h"
#include "app/ViewControllers/StatusItem/QNAutoExtractViewController.h"
#include "app/ViewControllers/StatusItem/QNMonitorSetupViewController.h"
#include "app/ViewControllers/StatusItem/StatusItemController.h"
#include "app/ViewControllers/Tutorial/EnableContextMenuViewController.h"
#include "app/ViewControllers/Tutorial/QNPageController.h"
#include "app/ViewControllers/Tutorial/WelcomeWindowController.h"
#include "platform/widgets/Popover.h"
#include "tests/support/SheetAppearance.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// Pending events are handled first so that layout changes reach the picture. A failed write is
// reported on stderr and the remaining pictures are still made.
void save(QWidget* widget, const QString& path) {
    QCoreApplication::processEvents();
    if (!widget->grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    // Set before the application object exists and before any setting is touched, so the settings
    // written below go to a temporary folder and not to the user's own. QTemporaryDir removes it
    // at the end.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: statusitem-sheet OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    // Makes the menu show its first item ticked.
    QNDefaults::set(true, QStringLiteral("MonitorDownloadFolder"));

    for (const QString& language :
         {QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")}) {
        QNDefaults::setLanguage(language);
        for (const bool dark : {false, true}) {
            useSheetAppearance(dark);
            // With "en" and dark this gives "en-dark.png", so the menu's picture becomes
            // "menu-en-dark.png". Three languages in two appearances make six files for each kind
            // of picture.
            const QString suffix =
                language + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));

            // Built anew in each round, after language and appearance are set, so that its widgets
            // are made under both.
            braxen::StatusItemController controller;
            controller.showStatusMenu();
            save(controller.statusMenu(), out.filePath(QStringLiteral("menu-") + suffix));
            controller.statusMenu()->close();

            // The long path shows how the popover copes with text that is too wide; the short one
            // below shows it with room to spare.
            controller.showAutoExtractPopover(
                QStringLiteral("/home/alex/Downloads/Project Reports 2026/"
                               "quarterly-figures-final-version-with-appendix.zip"));
            save(&controller.popover(), out.filePath(QStringLiteral("autoextract-") + suffix));
            controller.showAutoExtractPopover(QStringLiteral("/home/alex/Downloads/a.zip"));
            save(&controller.popover(), out.filePath(QStringLiteral("autoextract-short-") + suffix));

            // Left at its defaults, as no button is pressed here.
            QNMonitorSetupViewController::Delegate delegate;
            controller.popover().setContent(QNMonitorSetupViewController::instantiate(delegate));
            controller.showPopover();
            save(&controller.popover(), out.filePath(QStringLiteral("setup-") + suffix));
            controller.closePopover();

            braxen::WelcomeWindowController welcome;
            welcome.showWindow();
            save(&welcome, out.filePath(QStringLiteral("tutorial-1-") + suffix));
            welcome.contentViewController()->navigateForward();
            // save() handles only what is already pending and does not let time pass, so a nested
            // loop runs for 400 ms before the picture is taken.
            QEventLoop slide; // the pages slide across first
            QTimer::singleShot(400, &slide, &QEventLoop::quit);
            slide.exec();
            save(&welcome, out.filePath(QStringLiteral("tutorial-2-") + suffix));

            const QString plugins = home.filePath(QStringLiteral("ext"));
            QDir().mkpath(plugins);
            // An empty file of this name is enough for the page to count the plug-in as installed.
            // The temporary QFile closes at the end of the statement, and later rounds simply open
            // the same file again.
            QFile(plugins + QStringLiteral("/libbraxen-nautilus.so")).open(QIODevice::WriteOnly);
            EnableContextMenuViewController installed({plugins});
            // Shown on its own, the page has no page controller to size it, so it takes the size
            // of the page shown in the window.
            installed.resize(welcome.contentViewController()->selectedViewController()->size());
            installed.show();
            save(&installed, out.filePath(QStringLiteral("tutorial-1-installed-") + suffix));
        }
    }
    return 0;
}
