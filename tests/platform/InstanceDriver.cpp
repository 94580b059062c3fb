// A tiny program that starts the way the application does, for the single-instance tests: it
// claims the application's name or hands its arguments over, and reports what it received.
#include "platform/core/ActivationToken.h"
#include "platform/core/Identifiers.h"
#include "platform/core/SingleInstance.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::SingleInstance instance(platform::Identifiers::application);
    const QStringList arguments = app.arguments().mid(1);
    if (!instance.claim()) {
        const bool taken = instance.handOffToRunningInstance(arguments);
        say(taken ? QStringLiteral("handed-off") : QStringLiteral("refused"));
        return taken ? 0 : 2;
    }
    QObject::connect(&instance, &platform::SingleInstance::openRequested, &app, [](const QStringList& urls) {
        say(QStringLiteral("open ") + urls.join(QLatin1Char(' ')));
        if (const QString token = platform::ActivationToken::take(); !token.isEmpty())
            say(QStringLiteral("token ") + token);
    });
    QObject::connect(&instance, &platform::SingleInstance::activated, &app,
                     [] { say(QStringLiteral("activate")); });
    QObject::connect(&instance, &platform::SingleInstance::actionActivated, &app, [](const QString& action) {
        if (action == QLatin1String("quit"))
            QCoreApplication::quit();
    });
    say(instance.isRegistered() ? QStringLiteral("primary") : QStringLiteral("alone"));
    if (instance.markLaunched())
        say(QStringLiteral("launched"));
    // A test that lost track of it must not leave it behind.
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
