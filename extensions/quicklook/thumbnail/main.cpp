// braxen-thumbnailer -s SIZE INPUT-URI OUTPUT: the desktop's thumbnailer for archives (see
// packaging/braxen.thumbnailer). The input is not read; every archive gets the archive icon.
#include "extensions/quicklook/thumbnail/ThumbnailProvider.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether Qt takes this as the runtime folder: ours alone, else it makes one of its own.
bool isUsableRuntimeFolder(const QByteArray& path) {
    struct stat info {};
    return !path.isEmpty() && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
}

} // namespace

int main(int argc, char** argv) {
    // Drawing needs no screen: the thumbnailer runs in the background, often with none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The desktop runs thumbnailers in a sandbox where the session's runtime folder is missing,
    // and there Qt would make "runtime-<user>" in the temporary folder, which the desktop then
    // cannot remove. A private one, removed after the application object, leaves nothing behind.
    std::optional<QTemporaryDir> runtimeFolder;
    if (!isUsableRuntimeFolder(qgetenv("XDG_RUNTIME_DIR"))) {
        runtimeFolder.emplace();
        if (runtimeFolder->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
    }
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("braxen-thumbnailer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the thumbnail of an archive as a PNG."));
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringList{QStringLiteral("s"), QStringLiteral("size")},
                                        QStringLiteral("The edge of the thumbnail in pixels."),
                                        QStringLiteral("size"), QStringLiteral("256"));
    parser.addOption(sizeOption);
    parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("The archive's URI."));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The PNG file to write."));
    parser.process(application);

    const QStringList arguments = parser.positionalArguments();
    bool sizeOk = false;
    const int size = parser.value(sizeOption).toInt(&sizeOk);
    if (arguments.size() != 2 || !sizeOk) {
        std::fputs("usage: braxen-thumbnailer -s SIZE INPUT-URI OUTPUT\n", stderr);
        return 2;
    }
    if (!ThumbnailProvider::writeThumbnail(size, arguments.at(1))) {
        std::fprintf(stderr, "braxen-thumbnailer: could not write a thumbnail of %d pixels to %s\n", size,
                     qPrintable(arguments.at(1)));
        return 1;
    }
    return 0;
}
