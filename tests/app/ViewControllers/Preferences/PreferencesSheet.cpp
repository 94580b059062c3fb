// Grabs every preference tab to PNG, light and dark, in each interface language, to look at:
//     preferences-sheet OUTPUT_FOLDER
// Runs in a temporary home of its own, so nothing of the user's settings is read or written.
#include "app/Common/Settings/QNDefaults.h"
#include "app/ViewControllers/Preferences/PreferenceTabViewController.h"
#include "app/ViewControllers/Preferences/PreferenceWindowController.h"
#include "tests/support/SheetAppearance.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8() + "/" + variable);
    qputenv("HOME", home.path().toUtf8());
    QDir().mkpath(home.path() + QStringLiteral("/Downloads"));
    QApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(output);
    QNDefaults::set(QString(home.path() + QStringLiteral("/Downloads")), QStringLiteral("DownloadFolder"));
    QNDefaults::set(QStringLiteral("/nowhere/gone"), QStringLiteral("FilesCompressFolder"));

    for (const QString& language : QNDefaults::interfaceLanguages()) {
        QNDefaults::set(language, QStringLiteral("QNLanguage"));
        for (const bool dark : {false, true}) {
            useSheetAppearance(dark);
            const auto* name = dark ? "dark" : "light";
            PreferenceWindowController window;
            window.showWindow();
            for (int tab = 0; tab < window.tabViewController()->count(); ++tab) {
                window.tabViewController()->setCurrentIndex(tab);
                QTest::qWait(300);
                window.grab().save(
                    QStringLiteral("%1/%2-%3-%4.png").arg(output, language, QLatin1String(name)).arg(tab));
            }
        }
    }
    return 0;
}
