// Stands in for the application when the helper starts it: takes the application's bus names
// as the real one does, and records each start in $HOME/launches ("<how> <pid>" a line).
#include "platform/core/Identifiers.h"
#include "platform/core/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString how = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("direct");
    QFile log(QDir::homePath() + QStringLiteral("/launches"));
    if (log.open(QIODevice::Append)) {
        log.write(QStringLiteral("%1 %2\n").arg(how).arg(getpid()).toUtf8());
        log.close();
    }
    platform::SingleInstance instance(platform::Identifiers::application);
    if (!instance.claim())
        return 2;
    instance.markLaunched();
    // A test that lost track of it must not leave it behind.
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
