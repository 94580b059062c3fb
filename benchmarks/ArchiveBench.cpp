// A command-line driver over the archive library's public interface, so that benchmark
// scripts can time its work against other tools on the same files.
//
//   archive-bench extract ARCHIVE FOLDER          prints the result path
//   archive-bench zip OUTPUT LEVEL VOLUME_BYTES SOURCE...
//   archive-bench list ARCHIVE                    one entry a line
//
// A password is read from the first line of standard input when it is not a terminal.
// Exits 0 on success, 1 on failure.

#include "archive/QNLAPreviewWrapper.h"
#include "archive/QNLAWrapper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// Reads one line at most. A terminal, an empty line or the end of input gives an empty string,
// which the callers take as no password.
QString passwordFromInput() {
    if (isatty(STDIN_FILENO))
        return {};
    std::string line;
    std::getline(std::cin, line);
    // Input with Windows line ends leaves a carriage return that would otherwise become part of
    // the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

int usage() {
    std::fprintf(stderr, "usage: archive-bench extract ARCHIVE FOLDER\n"
                         "       archive-bench zip OUTPUT LEVEL VOLUME_BYTES SOURCE...\n"
                         "       archive-bench list ARCHIVE\n");
    return 1;
}

// Hands the job's outcome to the main thread and ends the event loop with it.
void finish(QCoreApplication& app, bool succeeded, std::optional<QString> path) {
    // The queued call runs on the application's thread, and only once its event loop does. An exit
    // requested before exec starts would have no effect, so a job that ends early still stops the
    // loop. The lambda copies its values because it runs after the handler has returned.
    QMetaObject::invokeMethod(
        &app,
        [succeeded, path] {
            // Converts the path to the file system's encoding, so that scripts get the bytes they
            // can open.
            if (succeeded && path)
                std::printf("%s\n", QFile::encodeName(*path).constData());
            QCoreApplication::exit(succeeded ? 0 : 1);
        },
        Qt::QueuedConnection);
}

int runZip(QCoreApplication& app, const QStringList& args) {
    // Needs the output, the level, the volume size and at least one source, as in "out.zip 5 0
    // a.txt".
    if (args.size() < 4)
        return usage();
    bool levelOk = false;
    bool sizeOk = false;
    QNLAZipRequest request;
    request.desPath = QFileInfo(args[0]).absoluteFilePath();
    // Drops only the last suffix: "/tmp/a.tar.zip" gives "a.tar".
    request.desName = QFileInfo(request.desPath).completeBaseName();
    request.level = args[1].toInt(&levelOk);
    request.volumeSize = args[2].toLongLong(&sizeOk);
    // Both conversions yield 0 on bad text, so without the flags a typing error would pass for a
    // real level or volume size.
    if (!levelOk || !sizeOk)
        return usage();
    for (int i = 3; i < args.size(); ++i)
        request.sourcePaths << QFileInfo(args[i]).absoluteFilePath();
    // Read only after the arguments are accepted, so that a usage error doesn't wait for input.
    request.pwd = passwordFromInput();

    QNLAZipHandlers handlers;
    handlers.compelete = [&app](bool succeeded, bool, std::optional<QString> path, QNLABaseWrapper&) {
        finish(app, succeeded, std::move(path));
    };
    QNLAWrapper::create()->archiveZipFile(std::move(request), std::move(handlers));
    // Blocks until finish ends the loop; the exit code given there becomes the program's own.
    return app.exec();
}

// Gives the password from standard input once, and never goes on after a damaged entry.
class BenchDelegate : public QNLAWrapperDelegate {
public:
    explicit BenchDelegate(QString password)
        : m_password(std::move(password)) {}
    QNPasswordAnswer unarchiverNeedPassword(QNLAWrapper&) override {
        // The exchange leaves an empty string behind, so a second request gets an empty password
        // instead of the same one again.
        return QNPasswordAnswer::password(std::exchange(m_password, QString()));
    }
    bool unarchiverContinueWithError(QNLAWrapper&) override { return false; }

private:
    QString m_password;
};

int runExtract(QCoreApplication& app, const QStringList& args) {
    if (args.size() != 2)
        return usage();
    QNLAUnarchiveRequest request;
    request.archivePath = QFileInfo(args[0]).absoluteFilePath();
    request.desDir = QFileInfo(args[1]).absoluteFilePath();
    const QString password = passwordFromInput();
    // An empty password leaves the field unset, which keeps "none given" distinct from an empty
    // one.
    if (!password.isEmpty())
        request.pwd = password;

    QNLAUnarchiveHandlers handlers;
    handlers.compelete = [&app](bool succeeded, bool, std::optional<QString> path, QNLABaseWrapper&) {
        finish(app, succeeded, std::move(path));
    };
    auto wrapper = QNLAWrapper::create();
    // The delegate holds its own copy of the password, so it can still answer one request even
    // when the archive request carried it.
    wrapper->setDelegate(std::make_shared<BenchDelegate>(password));
    wrapper->unarchiveFile(std::move(request), std::move(handlers));
    return app.exec();
}

class BenchPreviewDelegate : public QNLAPreviewWrapperDelegate {
public:
    explicit BenchPreviewDelegate(QString password)
        : m_password(std::move(password)) {}
    QString loadPreviewNeedPassword(QNLAPreviewWrapper&) override {
        // Hands the password over once; later requests get an empty string.
        return std::exchange(m_password, QString());
    }

private:
    QString m_password;
};

// Walks depth first, printing a parent ahead of its children. The recursion goes as deep as the
// tree.
void printTree(const QNLAPreviewWrapper::Items& items) {
    for (const auto& item : items) {
        const QByteArray path = QFile::encodeName(item->archivePath());
        // Marks a directory with one trailing slash: "docs" and "docs/" both print as "docs/".
        std::printf("%s%s\n", path.constData(), item->isDirectory() && !path.endsWith('/') ? "/" : "");
        printTree(item->children());
    }
}

int runList(QCoreApplication& app, const QStringList& args) {
    if (args.size() != 1)
        return usage();
    auto wrapper = QNLAPreviewWrapper::create();
    wrapper->setDelegate(std::make_shared<BenchPreviewDelegate>(passwordFromInput()));
    // The callback ends the loop itself, after the tree is printed, and a failed load prints
    // nothing and exits with 1.
    wrapper->loadPreviewArchiveItems(QFileInfo(args[0]).absoluteFilePath(),
                                     [](QNLAPreviewWrapper::Items roots, bool success, QNLABaseWrapper&) {
                                         if (success)
                                             printTree(roots);
                                         QCoreApplication::exit(success ? 0 : 1);
                                     });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Drops the program's name; once the command is taken too, args[0] is the first operand in
    // each run function.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("zip"))
        return runZip(app, args);
    if (command == QLatin1String("extract"))
        return runExtract(app, args);
    if (command == QLatin1String("list"))
        return runList(app, args);
    return usage();
}
