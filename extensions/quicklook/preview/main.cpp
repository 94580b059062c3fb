// braxen-preview FILE: shows an archive's entries and a view of the chosen one.
#include "app/Common/Settings/LocalizedString.h"
#include "app/Controls/Appearance.h"
#include "archive/QNFileControl.h"
#include "extensions/quicklook/preview/PreviewViewController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextStream>

namespace {

// The types the desktop entry offers the program for; a file of another type is still taken
// when its name is that of an archive, since a volume or a renamed archive has no type of its own.
const QStringList archiveTypes{QStringLiteral("application/zip"),
                               QStringLiteral("application/x-7z-compressed"),
                               QStringLiteral("application/vnd.rar"),
                               QStringLiteral("application/x-tar"),
                               QStringLiteral("application/gzip"),
                               QStringLiteral("application/x-bzip"),
                               QStringLiteral("application/x-xz"),
                               QStringLiteral("application/zstd"),
                               QStringLiteral("application/x-lzma"),
                               QStringLiteral("application/x-lz4"),
                               QStringLiteral("application/x-lzip"),
                               QStringLiteral("application/x-compress"),
                               QStringLiteral("application/x-cpio"),
                               QStringLiteral("application/x-cd-image"),
                               QStringLiteral("application/vnd.ms-cab-compressed"),
                               QStringLiteral("application/x-arj"),
                               QStringLiteral("application/x-lha"),
                               QStringLiteral("application/x-archive"),
                               QStringLiteral("application/x-rpm"),
                               QStringLiteral("application/vnd.debian.binary-package"),
                               QStringLiteral("application/x-xar"),
                               QStringLiteral("application/x-java-archive"),
                               QStringLiteral("application/x-apple-diskimage")};

bool isArchive(const QString& path) {
    if (QNFileControl::checkNameTypeForArchive(path))
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (const QString& archive : archiveTypes)
        if (type.inherits(archive))
            return true;
    return false;
}

int refuse(const QString& message) {
    QTextStream(stderr) << "braxen-preview: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("braxen-preview"));
    QApplication::setDesktopFileName(QStringLiteral("com.qn.Braxen.Preview"));
    applyDesktopAppearance(application);

    QCommandLineParser parser;
    parser.setApplicationDescription(localizedString(QStringLiteral("PreviewViewController.Description")));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 localizedString(QStringLiteral("PreviewViewController.Argument")));
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        refuse(localizedString(QStringLiteral("PreviewViewController.Error.OneFile")));
        parser.showHelp(1);
    }

    const QFileInfo file(files.front());
    if (!file.isFile())
        return refuse(
            localizedString(QStringLiteral("PreviewViewController.Error.NoFile")).arg(files.front()));
    if (!file.isReadable())
        return refuse(
            localizedString(QStringLiteral("PreviewViewController.Error.Unreadable")).arg(files.front()));
    if (!isArchive(file.absoluteFilePath()))
        return refuse(
            localizedString(QStringLiteral("PreviewViewController.Error.NotArchive")).arg(files.front()));

    auto* window = new PreviewViewController;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->preparePreviewOfFile(QUrl::fromLocalFile(file.absoluteFilePath()));
    return application.exec();
}
