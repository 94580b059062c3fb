// braxen-preview over real archives: the window lists the tree, shows entries, asks for no
// password, and writes dragged entries before offering them; the program refuses what it
// cannot show. None of it leaves a setting or a password behind.
#include "app/Controls/HUDNSView.h"
#include "app/Preview/ArchiveEntryModel.h"
#include "app/Preview/ArchiveOutlineView.h"
#include "app/Preview/ArchivePreviewViewController.h"
#include "app/Preview/EntryCopier.h"
#include "app/Promotion/VideoPromoteView.h"
#include "extensions/quicklook/preview/PreviewViewController.h"
#include "platform/core/Paths.h"
#include "platform/widgets/QuickLookView.h"
#include "tests/app/Preview/PreviewFixture.h"
#include "tests/platform/QtPrinters.h"
#include "tests/support/TestSession.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace previewtest;

namespace {

// A file that cannot be opened reads as "<missing>", so a failed comparison tells it apart from an
// empty file, which reads as "".
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// What the application keeps of a person: its settings, its group's settings and its own data
// folder, where the password book lies. Named here without the helpers that make them.
QStringList applicationState() {
    QStringList found;
    // Only the existence of these paths counts, not what they hold: even an empty settings file
    // fails the tests that call this.
    const QStringList places{platform::Paths::configHome() + u"/com.qn.Braxen.plist"_qs,
                             platform::Paths::applicationSupport() + u"/com.qn.Braxen"_qs,
                             platform::Paths::applicationSupport() + u"/group.com.qn.Braxen"_qs};
    for (const QString& path : places)
        if (QFileInfo::exists(path))
            found << path;
    // The paths themselves are returned rather than a bool, so that a failed comparison with the
    // empty list prints what was left behind.
    return found;
}

// Compared as a whole with the messages on screen, both for an archive whose names can be listed
// and for one whose names are encrypted too. A change of wording in the window has to be made here
// as well.
const QString encryptedText =
    u"This archive is encrypted, so its files cannot be shown here. Open it in Braxen's own "
    u"preview window, which asks for its password."_qs;

// Drives the preview window inside the test process. open() shows a window and returns once the
// tree has rows; select(), find() and shown() then work on the content and model it stored. Those
// two are plain pointers taken from the window, so they are used only while it is open. After each
// test the window is closed and the application's state on disk must still be empty.
class PreviewProgramTest : public testing::Test {
protected:
    void SetUp() override { folder = TestSession::instance().makeFolder(QStringLiteral("archives")); }
    void TearDown() override {
        // The window may be gone already when a test has closed it itself; the QPointer then reads
        // null instead of dangling.
        if (window)
            window->close();
        QCoreApplication::processEvents();
        // Checked after the close, so that anything written while the window shuts down is caught
        // too.
        EXPECT_EQ(applicationState(), QStringList());
    }

    // A failed assertion here returns from this helper only; the test that called it goes on. The
    // same holds for select().
    void open(const QString& archive) {
        window = new PreviewViewController;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->preparePreviewOfFile(QUrl::fromLocalFile(archive));
        content = window->content();
        model = content->model();
        // Listing is finished some time after the call above, so the first row is the sign that
        // paths can be looked up. An archive that never lists a name would time out here.
        ASSERT_TRUE(waitUntil([&] { return model->rowCount() > 0; }));
    }

    QModelIndex find(const QString& path) { return previewtest::find(*model, path); }

    void select(const QString& path) {
        // Checked before use, because setting an invalid index would clear the current entry
        // instead of choosing one.
        const QModelIndex index = find(path);
        ASSERT_TRUE(index.isValid()) << path.toStdString();
        content->archiveContentListView()->setCurrentIndex(index);
    }

    platform::QuickLookView::Kind shown() const { return content->preview()->kind(); }

    // The texts of the alerts and toasts that the window shows now.
    QStringList shownMessages() const {
        // Alerts are searched for under the whole window, toasts under the content only. Hidden
        // ones are left out, and so is a toast without a label named "textView".
        QStringList texts;
        for (QMessageBox* alert : window->findChildren<QMessageBox*>())
            if (alert->isVisible())
                texts << alert->text();
        for (HUDNSView* toast : content->findChildren<HUDNSView*>())
            if (auto* label = toast->findChild<QLabel*>(u"textView"_qs); label && toast->isVisible())
                texts << label->text();
        return texts;
    }

    QString folder;
    QPointer<PreviewViewController> window;
    ArchivePreviewViewController* content = nullptr;
    ArchiveEntryModel* model = nullptr;
};

} // namespace

TEST_F(PreviewProgramTest, ListsTheTreeAndShowsEntriesFilesAndFoldersApart) {
    open(makeArchive(folder));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("sample.zip"));
    QStringList top;
    for (int row = 0; row < model->rowCount(); ++row)
        top << model->index(row, 0).data().toString();
    // Sorted so that the order of the model's rows does not matter; "<" sorts before the letters,
    // which puts the bold name first.
    top.sort();
    EXPECT_EQ(top, (QStringList{u"<b>bold<br>.txt"_qs, u"a"_qs, u"b"_qs, u"docs"_qs, u"song.mp3"_qs,
                                u"top.txt"_qs}));
    // Direct children only: readme.txt, picture.png and sub. What lies inside sub is not counted.
    EXPECT_EQ(model->rowCount(find(u"docs"_qs)), 3);
    // The application's search and entry menu are not part of this window.
    EXPECT_FALSE(content->searchView()->isVisible());
    EXPECT_EQ(content->archiveContentListView()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(content->previewLabel()->isVisible());

    select(u"docs/readme.txt"_qs);
    ASSERT_TRUE(waitUntil([&] { return shown() == platform::QuickLookView::Kind::Text; }));
    EXPECT_EQ(readAll(content->preview()->shownPath()), u"Read me first.\n"_qs);
    EXPECT_FALSE(content->previewLabel()->isVisible());
    select(u"docs/picture.png"_qs);
    ASSERT_TRUE(waitUntil([&] { return shown() == platform::QuickLookView::Kind::Picture; }));

    // No promotion is laid over a media entry here.
    select(u"song.mp3"_qs);
    // Waits for the path rather than for a kind, so the picture shown just before cannot satisfy
    // it.
    ASSERT_TRUE(waitUntil([&] { return content->preview()->shownPath().endsWith(u"/song.mp3"_qs); }));
    EXPECT_TRUE(content->previewContainerView()->findChildren<VideoPromoteView*>().isEmpty());

    // A folder empties the pane and says so.
    select(u"docs/sub"_qs);
    // Checked without a wait: the pane has to be empty by the time the selection call returns.
    EXPECT_EQ(shown(), platform::QuickLookView::Kind::Empty);
    EXPECT_TRUE(content->previewLabel()->isVisible());
    EXPECT_FALSE(content->previewLabel()->text().isEmpty());
    // Shown again from the cache, without a job.
    select(u"docs/readme.txt"_qs);
    EXPECT_EQ(shown(), platform::QuickLookView::Kind::Text);
}

TEST_F(PreviewProgramTest, DraggedEntriesAreWrittenWholeBeforeTheyAreOffered) {
    open(makeArchive(folder));
    // One child of docs is cached by the preview; the folder is still written with all it holds.
    select(u"docs/readme.txt"_qs);
    ASSERT_TRUE(waitUntil([&] { return shown() == platform::QuickLookView::Kind::Text; }));
    const auto entry = [&](const QString& path) { return model->itemAt(find(path)); };
    // The caller owns the returned data, hence the unique_ptr.
    std::unique_ptr<QMimeData> data(content->dragData({entry(u"docs"_qs), entry(u"a/x.txt"_qs)}));
    ASSERT_TRUE(data);
    const QList<QUrl> urls = data->urls();
    // Fatal, because both URLs are indexed below. They come in the order of the request: the docs
    // folder first, then a/x.txt.
    ASSERT_EQ(urls.size(), 2);
    // Read straight away, with no wait, so this fails if dragData() returns before the files are
    // written. The entry lies two levels down, which shows that the folder is written recursively.
    EXPECT_EQ(readAll(urls[0].toLocalFile() + u"/sub/deep.txt"_qs), u"deep\n"_qs);
    EXPECT_TRUE(QFile::exists(urls[0].toLocalFile() + u"/picture.png"_qs));
    EXPECT_EQ(readAll(urls[1].toLocalFile()), u"from a\n"_qs);

    // Closing leaves the cache alone: a drop target may still be copying from it.
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(readAll(urls[1].toLocalFile()), u"from a\n"_qs);
}

TEST_F(PreviewProgramTest, AsksForNoPasswordAndKeepsNone) {
    open(makeArchive(folder, QStringLiteral("sesame"))); // names are listed without a password

    // The entry is tried with the empty password only; the pane stays as it was.
    select(u"docs/readme.txt"_qs);
    // The circle has to be visible right after the selection; otherwise the wait below could pass
    // before the attempt had even begun.
    EXPECT_TRUE(content->progressCircle()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !content->progressCircle()->isVisible(); }));
    EXPECT_EQ(shown(), platform::QuickLookView::Kind::Empty);
    QStringList prompts;
    // The top-level widgets are included to find a prompt that is not a child of the window. An
    // input dialog counts whatever its name: even an unnamed one adds an entry, so the list is no
    // longer empty.
    for (QWidget* widget : QApplication::topLevelWidgets() + window->findChildren<QWidget*>())
        if (widget->isVisible() && (widget->objectName() == u"QNPasswordAlert"_qs ||
                                    widget->objectName() == u"PasswordInputViewController"_qs ||
                                    qobject_cast<QInputDialog*>(widget)))
            prompts << widget->objectName();
    EXPECT_EQ(prompts, QStringList());
    // The one message says why, and where the archive can be opened.
    EXPECT_EQ(shownMessages(), QStringList{encryptedText});
}

TEST_F(PreviewProgramTest, AnArchiveWithEncryptedNamesSaysItIsEncrypted) {
    const QString source = folder + u"/source"_qs;
    ASSERT_TRUE(QDir().mkpath(source));
    QFile file(source + u"/secret.txt"_qs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hidden\n");
    // Closed before the archiver runs, so that the buffered text is on disk when it reads the
    // file.
    file.close();
    const QString archive = folder + u"/names.7z"_qs;
    QProcess sevenZip;
    // Run from the source folder, so that the entry is stored as plain "secret.txt".
    sevenZip.setWorkingDirectory(source);
    // -mhe=on encrypts the archive's headers along with the data, so not even the names can be
    // read without the password.
    sevenZip.start(u"7zz"_qs, {u"a"_qs, u"-bd"_qs, u"-psesame"_qs, u"-mhe=on"_qs, archive, u"secret.txt"_qs});
    ASSERT_TRUE(sevenZip.waitForFinished(20000));
    ASSERT_EQ(sevenZip.exitCode(), 0);

    // open() cannot be used here, since it waits for rows and this archive yields none. The wait
    // is for a message instead.
    window = new PreviewViewController;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->preparePreviewOfFile(QUrl::fromLocalFile(archive));
    content = window->content();
    ASSERT_TRUE(waitUntil([&] { return !shownMessages().isEmpty(); }));
    EXPECT_EQ(content->model()->rowCount(), 0);
    EXPECT_EQ(shownMessages(), QStringList{encryptedText});
}

// The program itself, as the desktop starts it.
struct Refusal {
    const char* name;
    // A function rather than a list, because the cases are built before any test runs, when the
    // folder does not exist yet.
    std::function<QStringList(const QString& folder)> arguments;
    // A part of the expected standard error output, not the whole of it.
    const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Refusal. Failures then show the case's name instead of raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class PreviewProgramRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(PreviewProgramRefuses, WithAMessageAndAFailingStatus) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("refused"));
    // Written for every case, though only NotAnArchive passes it on.
    QFile text(folder + u"/notes.txt"_qs);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no archive here\n");
    text.close();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The expected messages are English, so the language is fixed whatever the machine's own
    // settings are.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    program.setProcessEnvironment(environment);
    program.start(TestSession::buildDir() + u"/bin/braxen-preview"_qs, GetParam().arguments(folder));
    // A program that opened its window instead of refusing would still be running after 20 seconds
    // and fail here.
    ASSERT_TRUE(program.waitForFinished(20000)) << "still running";
    // Tells a refusal from a crash: the exit code means something only after a normal exit.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(errors.contains(QLatin1String(GetParam().says))) << errors.toStdString();
    // Repeated here because this suite does not derive from PreviewProgramTest and so lacks its
    // TearDown() check.
    EXPECT_EQ(applicationState(), QStringList());
}

// The last argument names each case, as in
// Files/PreviewProgramRefuses.WithAMessageAndAFailingStatus/Missing. GoogleTest requires such
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, PreviewProgramRefuses,
    testing::Values(
        Refusal{"Missing", [](const QString& f) { return QStringList{f + u"/gone.zip"_qs}; },
                "there is no such file"},
        Refusal{"NotAnArchive", [](const QString& f) { return QStringList{f + u"/notes.txt"_qs}; },
                "not an archive"},
        Refusal{"AFolder", [](const QString& f) { return QStringList{f}; }, "there is no such file"},
        Refusal{"NoFile", [](const QString&) { return QStringList{}; }, "Name the one archive"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });
