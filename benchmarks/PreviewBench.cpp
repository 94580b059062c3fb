// Times the archive preview window on a zip of 200,000 entries, 50,000 of them in one folder:
// the tree shown, a search, a filter change and one entry previewed. A manual tool; it runs
// in a temporary home of its own and prints one line per figure.
//
//     build-ci/benchmarks/preview-bench [entries] [in-one-folder]

#include "app/Preview/ArchiveEntryModel.h"
#include "app/Preview/ArchiveOutlineView.h"
#include "app/Preview/ArchivePreviewViewController.h"
#include "app/Preview/ArchivePreviewWindowController.h"
#include "platform/widgets/QuickLookView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

namespace {

// Runs the event loop by hand until the condition holds or the time is up. With nothing pending,
// processEvents returns at once, so the loop spins and notices the change quickly. The last call
// of done() decides the result, so a condition met in the final pass still counts.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The limit marks the printed line and has no effect on the exit code; a figure equal to the limit
// passes.
void report(const char* what, qint64 ms, qint64 limit) {
    QTextStream(stdout) << QString::fromLatin1(what).leftJustified(34)
                        << QString::number(ms).rightJustified(6) << " ms   (limit " << limit << " ms)"
                        << (ms <= limit ? "" : "   TOO SLOW") << Qt::endl;
}

// Looks through the direct children of the parent and returns an invalid index when none has the
// name. Qt models read an invalid parent as the top level, which is also the default here.
QModelIndex named(const ArchiveEntryModel* model, const QString& name, const QModelIndex& parent = {}) {
    for (int row = 0; row < model->rowCount(parent); ++row)
        if (model->index(row, 0, parent).data().toString() == name)
            return model->index(row, 0, parent);
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // Declared first and so destroyed last: the folder, with the archive in it, outlives the
    // application object. The variables are set before QApplication so that paths looked up from
    // then on lie inside it.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    const int inOneFolder = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 50000;

    const QString archive = home.path() + QStringLiteral("/big.zip");
    // With the defaults, 50,000 files go into big and 150,000 are spread over 500 folders with 7
    // subfolders each. As 500 and 7 share no factor, all 3,500 pairs occur, with about 43 files in
    // each. The six extensions take turns.
    const QString script = QStringLiteral(R"(
import sys, zipfile
path, total, big = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
kinds = ['txt', 'png', 'mp3', 'pdf', 'mkv', 'dat']
with zipfile.ZipFile(path, 'w', zipfile.ZIP_STORED) as z:
    for i in range(big):
        z.writestr('big/file%06d.%s' % (i, kinds[i % 6]), b'%d\n' % i)
    rest = total - big
    for i in range(rest):
        z.writestr('d%03d/s%02d/f%06d.%s' % (i % 500, i % 7, i, kinds[i % 6]), b'%d\n' % i)
)");
    QElapsedTimer clock;
    clock.start();
    // Waits for the script to end. A missing python3 or a crash gives a negative result, so it
    // ends the run here too.
    if (QProcess::execute(QStringLiteral("python3"),
                          {QStringLiteral("-c"), script, archive, QString::number(entries),
                           QString::number(inOneFolder)}) != 0)
        return 1;
    QTextStream(stdout) << "made " << entries << " entries in " << clock.elapsed() << " ms" << Qt::endl;

    clock.restart();
    auto* window = ArchivePreviewWindowController::show(QUrl::fromLocalFile(archive));
    auto* content = window->archiverPreviewViewController();
    ArchiveEntryModel* model = content->model();
    // The clock has run since before the window was made, so opening the archive is included. A
    // timeout needs no handling: its figure is far above the limit and gets marked.
    waitUntil([&] { return model->rowCount() > 0; });
    QCoreApplication::processEvents();
    report("tree shown", clock.elapsed(), 1500);

    auto* outline = content->archiveContentListView();
    const QModelIndex big = named(model, QStringLiteral("big"));
    clock.restart();
    outline->expand(big);
    QCoreApplication::processEvents();
    report("folder of 50,000 opened", clock.elapsed(), 300);

    window->setSearchState(true);
    // Read as a regular expression, this fits names such as file010003.png, 1,667 of them in the
    // default archive. The text is set before the clock starts, so the timed part is the search
    // and its redraw.
    content->searchField()->setText(QStringLiteral("file01.*png$"));
    clock.restart();
    content->searchFieldDidStartSearching();
    QCoreApplication::processEvents();
    report("search (tree expanded)", clock.elapsed(), 300);

    // The options are copied, changed and set back before the clock starts. The search state is
    // still on, so the filter change is timed with the search in place.
    auto states = content->filterOptions();
    states[0].state = CheckState::disabled;
    states[2].state = CheckState::unchecked; // no video
    content->setFilterOptions(states);
    clock.restart();
    content->reloadOutline();
    QCoreApplication::processEvents();
    report("filter change", clock.elapsed(), 300);

    window->setSearchState(false);
    content->setFilterOptions(defaultFilterStates());
    content->reloadOutline();
    // Looked up again because an index must not be kept across a change of the model, and the
    // reloads above may have replaced its rows.
    const QModelIndex bigAgain = named(model, QStringLiteral("big"));
    outline->expand(bigAgain);
    // Takes the last row of the folder, row 49,999 of 50,000.
    const QModelIndex entry = model->index(model->rowCount(bigAgain) - 1, 0, bigAgain);
    QTextStream(stdout) << "previewing " << entry.data().toString() << Qt::endl;
    clock.restart();
    outline->setCurrentIndex(entry);
    // Selecting the entry starts the preview; the wait ends as soon as the view holds something of
    // any kind.
    waitUntil([&] { return content->preview()->kind() != platform::QuickLookView::Kind::Empty; }, 20000);
    report("one entry previewed", clock.elapsed(), 300);

    window->close();
    QCoreApplication::processEvents();
    return 0;
}
