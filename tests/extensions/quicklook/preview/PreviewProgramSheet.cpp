// Not a test: opens the window of braxen-preview over a real archive, light and dark, and grabs
// it to PNG files in the folder given as the first argument.
#include "app/Preview/ArchiveEntryModel.h"
#include "app/Preview/ArchiveOutlineView.h"
#include "app/Preview/ArchivePreviewViewController.h"
#include "extensions/quicklook/preview/PreviewViewController.h"
#include "platform/widgets/QuickLookView.h"
#include "tests/app/Preview/PreviewFixture.h"
#include "tests/support/SheetAppearance.h"
#include "tests/support/TestSession.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

// Builds one sample archive, then opens it four times in a fresh window: light and dark, each with
// a picture entry and then with a folder selected. Each round waits for the listing before it
// looks up a path in the model, selects its entry, lets the window settle and saves a grab of it.
// The session's setup and teardown enclose it all, because the archive lies in a folder that the
// session makes.
int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin as it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestSession::instance().setUp();
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    const QString archive =
        previewtest::makeArchive(TestSession::instance().makeFolder(QStringLiteral("sheet")));
    for (const bool dark : {false, true}) {
        for (const bool folder : {false, true}) {
            useSheetAppearance(dark);
            auto* window = new PreviewViewController;
            window->show();
            window->preparePreviewOfFile(QUrl::fromLocalFile(archive));
            auto* content = window->content();
            previewtest::waitUntil([&] { return content->model()->rowCount() > 0; });
            const QModelIndex docs = previewtest::find(*content->model(), QStringLiteral("docs"));
            content->archiveContentListView()->expand(docs);
            if (folder) {
                content->archiveContentListView()->setCurrentIndex(
                    previewtest::find(*content->model(), QStringLiteral("docs/sub")));
            } else {
                content->archiveContentListView()->setCurrentIndex(
                    previewtest::find(*content->model(), QStringLiteral("docs/picture.png")));
                // Only the picture needs this wait, up to ten seconds; a folder has no content to
                // load.
                previewtest::waitUntil(
                    [&] { return content->preview()->kind() == platform::QuickLookView::Kind::Picture; },
                    10000);
            }
            // The condition is never true, so this takes the full 300 ms.
            previewtest::waitUntil([] { return false; }, 300); // lets the layouts settle
            // Dark with the folder gives "braxen-preview-dark-folder"; light with the picture
            // gives "braxen-preview-light".
            const QString name =
                out + QStringLiteral("/braxen-preview-%1%2")
                          .arg(dark ? u"dark"_qs : u"light"_qs, folder ? u"-folder"_qs : u""_qs);
            window->grab().save(name + QStringLiteral(".png"));
            QTextStream(stdout) << name << Qt::endl;
            delete window;
            QApplication::processEvents();
        }
    }
    TestSession::instance().tearDown();
    return 0;
}
