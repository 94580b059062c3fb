// braxen-preview FILE: shows an archive's entries and a view of the chosen one.
#include "app/Common/Settings/LocalizedString.h"
#include "app/Controls/Appearance.h"
#include "archive/QNFileControl.h"
#include "extensions/quicklook/preview/PreviewViewController.h"
#include "resources/types/ArchiveTypes.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextStream>

namespace {

// A file of a type the desktop entry offers the program for is taken even when its name is no
// archive's, since a renamed archive keeps its type; a volume has no type of its own, only a name.
bool isArchive(const QString& path) {
    if (QNFileControl::checkNameTypeForArchive(path))
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    for (std::string_view archive : archivetypes::desktopMimeTypes)
        if (type.inherits(QLatin1String(archive.data(), qsizetype(archive.size()))))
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
    QApplication::setDesktopFileName(QStringLiteral("com.qn.BraxenPreview"));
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
