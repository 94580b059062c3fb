// Not a test: opens the window of braxen-preview over a real archive, light and dark, and grabs
// it to PNG files in the folder given as the first argument.
#include "app/Preview/ArchiveEntryModel.h"
#include "app/Preview/ArchiveOutlineView.h"
#include "app/Preview/ArchivePreviewViewController.h"
#include "extensions/quicklook/preview/PreviewViewController.h"
#include "platform/widgets/QuickLookView.h"
#include "tests/app/Preview/PreviewFixture.h"
#include "tests/support/TestSession.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QTextStream>

namespace {

QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(40, 40, 43));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(30, 30, 32));
    palette.setColor(QPalette::AlternateBase, QColor(38, 38, 41));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Button, QColor(52, 52, 56));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    palette.setColor(QPalette::Highlight, QColor(45, 100, 190));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    return palette;
}

QModelIndex childNamed(const ArchiveEntryModel* model, const QString& name, const QModelIndex& parent = {}) {
    for (int row = 0; row < model->rowCount(parent); ++row)
        if (model->index(row, 0, parent).data().toString() == name)
            return model->index(row, 0, parent);
    return {};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestSession::instance().setUp();
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    const QString archive =
        previewtest::makeArchive(TestSession::instance().makeFolder(QStringLiteral("sheet")));
    const QPalette light = QApplication::style()->standardPalette();
    for (const bool dark : {false, true}) {
        for (const bool folder : {false, true}) {
            QApplication::setPalette(dark ? darkPalette() : light);
            auto* window = new PreviewViewController;
            window->show();
            window->preparePreviewOfFile(QUrl::fromLocalFile(archive));
            auto* content = window->content();
            previewtest::waitUntil([&] { return content->model()->rowCount() > 0; });
            const QModelIndex docs = childNamed(content->model(), QStringLiteral("docs"));
            content->archiveContentListView()->expand(docs);
            if (folder) {
                content->archiveContentListView()->setCurrentIndex(
                    childNamed(content->model(), QStringLiteral("sub"), docs));
            } else {
                content->archiveContentListView()->setCurrentIndex(
                    childNamed(content->model(), QStringLiteral("picture.png"), docs));
                previewtest::waitUntil(
                    [&] { return content->preview()->kind() == platform::QuickLookView::Kind::Picture; },
                    10000);
            }
            previewtest::waitUntil([] { return false; }, 300); // lets the layouts settle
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
