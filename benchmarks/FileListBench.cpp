// Times the main window with many rows: N files dropped at once onto the list, then N more one
// call at a time, with the window shown, as a user's drop would be handled. Prints milliseconds.
//   file-list-bench [N] [FOLDER]   (offscreen by default; a fresh temporary folder without one)
#include "app/ViewControllers/AppDelegate.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "app/ViewControllers/MainWindowController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Braxen"));
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();

    QList<QUrl> urls;
    for (int i = 0; i < 2 * count; ++i) {
        const QString path = folder + QStringLiteral("/file-%1.%2").arg(i).arg(i % 3 == 0 ? "zip" : "txt");
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write("x");
        urls.append(QUrl::fromLocalFile(path));
    }

    QElapsedTimer clock;
    clock.start();
    AppDelegate delegate;
    delegate.showMainWindowAtStart();
    QCoreApplication::processEvents();
    std::printf("window made and shown: %lld ms\n", static_cast<long long>(clock.elapsed()));
    QNFileListViewController* list =
        delegate.mainWindowController()->qnViewController()->fileListViewController();

    clock.restart();
    list->appendFiles(urls.mid(0, count));
    QCoreApplication::processEvents();
    std::printf("%d files added in one drop: %lld ms\n", count, static_cast<long long>(clock.elapsed()));

    clock.restart();
    for (int i = count; i < 2 * count; ++i)
        list->appendFiles({urls[i]});
    QCoreApplication::processEvents();
    std::printf("%d more added one at a time: %lld ms\n", count, static_cast<long long>(clock.elapsed()));

    clock.restart();
    list->appendFiles(urls.mid(0, count));
    QCoreApplication::processEvents();
    std::printf("%d files added again (all listed): %lld ms\n", count,
                static_cast<long long>(clock.elapsed()));
    return 0;
}
