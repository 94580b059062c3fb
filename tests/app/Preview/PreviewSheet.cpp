// Not a test: opens the preview window over a real archive, in every interface language, light
// and dark, and grabs it to PNG files in the folder given as the first argument.
#include "app/Common/Settings/QNDefaults.h"
#include "app/Preview/ArchiveEntryModel.h"
#include "app/Preview/ArchiveOutlineView.h"
#include "app/Preview/ArchivePreviewViewController.h"
#include "app/Preview/ArchivePreviewWindowController.h"
#include "app/Preview/FilterViewController.h"
#include "platform/widgets/QuickLookView.h"
#include "tests/app/Preview/PreviewFixture.h"
#include "tests/support/SheetAppearance.h"
#include "tests/support/TestSession.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTextStream>
#include <QToolButton>

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    // Offscreen, the sheets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestSession::instance().setUp();
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    const QString archive =
        previewtest::makeArchive(TestSession::instance().makeFolder(QStringLiteral("sheet")));
    for (const QString& language : {u"en"_qs, u"zh-Hans"_qs, u"zh-Hant"_qs}) {
        // Language and appearance are set before the window is made, and each round opens a new
        // window, so none carries over texts or colours from the round before.
        QNDefaults::set(language, QStringLiteral("QNLanguage"));
        for (const bool dark : {false, true}) {
            useSheetAppearance(dark);
            // Gives names such as "preview-en-light", to which each grab adds its own ending.
            const QString name =
                out + QStringLiteral("/preview-%1-%2").arg(language, dark ? u"dark"_qs : u"light"_qs);
            auto* window = ArchivePreviewWindowController::show(QUrl::fromLocalFile(archive));
            auto* content = window->archiverPreviewViewController();
            previewtest::waitUntil([&] { return content->model()->rowCount() > 0; });
            // A condition that never holds turns waitUntil into a fixed pause of 300 ms in which
            // events are still handled, so layouts and painting can finish.
            previewtest::waitUntil([] { return false; }, 300);
            window->grab().save(name + QStringLiteral("-start.png"));
            // The media banner over an audio entry, from the window's smallest size up.
            content->archiveContentListView()->selectionModel()->select(
                previewtest::find(*content->model(), QStringLiteral("song.mp3")),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // The result is not looked at: if the entry does not arrive in time, the sheet shows
            // whatever the pane holds then.
            previewtest::waitUntil([&] { return content->preview()->shownPath().endsWith(u"song.mp3"_qs); },
                                   10000);
            for (const QSize size :
                 {window->minimumSizeHint(), QSize(760, 560), QSize(960, 640), QSize(1400, 800)}) {
                window->resize(size);
                previewtest::waitUntil([] { return false; }, 300);
                // The file is named after the size the window really took, which can differ from
                // the one asked for when a minimum is larger.
                window->grab().save(
                    name + QStringLiteral("-media-%1x%2.png").arg(window->width()).arg(window->height()));
            }
            // Back to one fixed size, so the remaining grabs do not depend on the last size of the
            // loop.
            window->resize(960, 640);
            const QModelIndex docs = previewtest::find(*content->model(), QStringLiteral("docs"));
            content->archiveContentListView()->expand(docs);
            // The folder is expanded first so that the picture's row is visible in the outline
            // when it becomes current.
            content->archiveContentListView()->setCurrentIndex(
                previewtest::find(*content->model(), QStringLiteral("docs/picture.png")));
            previewtest::waitUntil(
                [&] { return content->preview()->kind() == platform::QuickLookView::Kind::Picture; }, 10000);
            window->setSearchState(true);
            previewtest::waitUntil([] { return false; }, 300); // lets the layouts settle
            window->grab().save(name + QStringLiteral(".png"));
            // The popover is a widget of its own, so it is grabbed apart from the window and only
            // if it opened.
            window->toggleFilter(window->filterToolbarItem());
            QApplication::processEvents();
            if (window->filterPopover())
                window->filterPopover()->grab().save(name + QStringLiteral("-filter.png"));
            QTextStream(stdout) << name << Qt::endl;
            // Closes the window and handles the events that follow before the next round changes
            // the language or the appearance.
            window->close();
            QApplication::processEvents();
        }
    }
    TestSession::instance().tearDown();
    return 0;
}
