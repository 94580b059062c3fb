// Not a test: does one piece of the application's work, with the application's own code, until
// the test kills it, and says on standard output how far it has got.
//   compress SOURCE ARCHIVE   stops for good half way through writing the archive ("halfway")
//   passwords                 adds notes to the password book and counts them in the settings,
//                             one save after the other ("saved N")
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/QNDefaults.h"
#include "archive/QNLAWrapper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationDomain(QStringLiteral("qn.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Braxen"));
    if (argc == 4 && std::strcmp(argv[1], "compress") == 0) {
        QNLAZipRequest request;
        request.sourcePaths = {QString::fromLocal8Bit(argv[2])};
        request.desPath = QString::fromLocal8Bit(argv[3]);
        request.desName = QFileInfo(request.desPath).completeBaseName();
        request.level = 9;
        QNLAZipHandlers handlers;
        handlers.progress = [](double progress, QNLAWrapper&) {
            if (progress < 0.2)
                return;
            std::puts("halfway");
            std::fflush(stdout);
            for (;;)
                ::pause();
        };
        handlers.compelete = [](bool, bool, std::optional<QString>, QNLABaseWrapper&) {
            std::puts("ended");
            std::fflush(stdout);
            std::_Exit(3);
        };
        auto wrapper = QNLAWrapper::create();
        wrapper->archiveZipFile(std::move(request), std::move(handlers));
        return app.exec();
    }
    if (argc == 2 && std::strcmp(argv[1], "passwords") == 0) {
        QNCoreDataStack& stack = QNPasswordManager::shared().stack();
        for (int i = 1;; ++i) {
            bool saved = false;
            stack.backgroundContext().performAndWait([&] {
                stack.backgroundContext().insert<PassowrdNote>()->setPassword(
                    QStringLiteral("password %1").arg(i));
                saved = stack.saveContext();
            });
            if (!saved)
                return 4;
            QNDefaults::set(i, QStringLiteral("savedNotes"));
            std::printf("saved %d\n", i);
            std::fflush(stdout);
        }
    }
    return 2;
}
