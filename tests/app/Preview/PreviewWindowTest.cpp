// The preview window over real archives: listing, search and filter through the toolbar and
// the popover, the viewer pane, passwords, extract all and selected, drag data, and closing
// in the middle of a job.
#include "app/Common/Passwords/PasswordStore.h"
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Passwords/SerialThread.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Controls/ExtractAllButton.h"
#include "app/Controls/ExtractSelectedButton.h"
#include "app/Controls/QNMessageHUD.h"
#include "app/Preview/ArchiveEntryModel.h"
#include "app/Preview/ArchiveOutlineView.h"
#include "app/Preview/ArchivePreviewViewController.h"
#include "app/Preview/ArchivePreviewWindowController.h"
#include "app/Preview/EntryCopier.h"
#include "app/Preview/FilterViewController.h"
#include "app/Preview/FitlerOptionCell.h"
#include "app/Preview/StandardPreviewPrompts.h"
#include "app/Promotion/VideoPromoteView.h"
#include "app/Prompts/MaskedPasswordBox.h"
#include "app/Prompts/PasswordInputViewController.h"
#include "platform/core/UsageReports.h"
#include "platform/widgets/QuickLookView.h"
#include "tests/app/Preview/PreviewFixture.h"
#include "tests/archive/read/ArchiveTestSupport.h"
#include "tests/platform/QtPrinters.h"
#include "tests/support/BusPeer.h"
#include "tests/support/FileManagerPeer.h"
#include "tests/support/KeyringPrompter.h"
#include "tests/support/LoopLateness.h"
#include "tests/support/TestSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace previewtest;

namespace {

// The real password dialog; the rest is recorded instead of shown, and folders are chosen
// from a script.
class RecordingPrompts : public StandardPreviewPrompts {
public:
    // The answer given to every folder question. Empty until a test sets it, and then the callback
    // gets no folder.
    std::optional<QUrl> folder;
    QStringList finished; // "ok:<path>" or "failed:<path>"
    // Only the error's code is kept; the parent and the URL are dropped.
    QList<QNError> errors;
    // One entry for each password error that would have been shown.
    QStringList messages;
    // Calls `done` before it returns, so a click on an extract button goes on to its job without a
    // dialog to answer.
    void chooseFolder(QWidget*, const QString&, const QString&, const std::optional<QUrl>&, QObject*,
                      std::function<void(std::optional<QUrl>)> done) override {
        done(folder);
    }
    void showError(QWidget*, QNError error, const QUrl&) override { errors.append(error); }
    void showPasswordError(QWidget*) override { messages.append(QStringLiteral("Error.Password")); }
    void extractionFinished(bool succeeded, const QString& path) override {
        finished.append((succeeded ? QStringLiteral("ok:") : QStringLiteral("failed:")) + path);
    }
};

// The preview writes the password book on the keychain's thread; this waits for what it was given.
void bookWritten() {
    // An empty job takes its turn behind the writes queued before it, so when this returns they
    // have been carried out.
    passwords::keychainThread().performAndWait([] {});
}

// A file that can't be opened reads as "<missing>", not as empty text, so a failed comparison
// tells a missing file from an empty one.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// Each test gets a folder and recorded prompts of its own and opens the window through open(),
// which sets the pointers that the other helpers use. find, childNames and select therefore need a
// call to open() first.
class PreviewWindowTest : public testing::Test {
protected:
    void SetUp() override {
        folder = TestSession::instance().makeFolder(QStringLiteral("preview"));
        prompts = std::make_shared<RecordingPrompts>();
    }
    // A test may already have closed its window; the guarded pointer is then null. Handling events
    // here keeps what the closing posted out of the next test.
    void TearDown() override {
        if (window)
            window->close();
        QCoreApplication::processEvents();
    }

    // Can be called more than once in a test and then points all helpers at the new window. Pass
    // false for waitForTree when no rows can appear yet, such as when the listing itself needs a
    // password; the wait would otherwise run out and fail.
    ArchivePreviewViewController* open(const QString& archive, bool waitForTree = true) {
        window = ArchivePreviewWindowController::show(QUrl::fromLocalFile(archive), prompts);
        content = window->archiverPreviewViewController();
        model = content->model();
        if (waitForTree) {
            EXPECT_TRUE(waitUntil([&] { return model->rowCount() > 0; }));
        }
        return content;
    }

    // Hides the function of the same name from the fixture files and supplies the current model.
    QModelIndex find(const QString& path) { return previewtest::find(*model, path); }

    // An unknown path gives an invalid parent, so the result would then be the names of the top
    // level.
    QStringList childNames(const QString& path) {
        const QModelIndex parent = find(path);
        QStringList names;
        for (int row = 0; row < model->rowCount(parent); ++row)
            names << model->index(row, 0, parent).data().toString();
        names.sort(); // the archive's own order is the zip tool's
        return names;
    }

    // Replaces the selection with the given entries, in order, and leaves the last one current. A
    // failed ASSERT ends only this helper; the test that called it goes on.
    void select(std::initializer_list<QString> paths) {
        auto* outline = content->archiveContentListView();
        outline->selectionModel()->clearSelection();
        for (const QString& path : paths) {
            const QModelIndex index = find(path);
            ASSERT_TRUE(index.isValid()) << path.toStdString();
            // Select adds the row to those chosen before it. The current row then moves with
            // NoUpdate, because a plain move of the current row could replace the selection built
            // so far.
            outline->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
    }

    // The question may be a window of its own or a child of the preview window, so both places are
    // searched. Hidden dialogs are passed over, as one that was answered may still exist.
    QDialog* passwordPrompt() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("QNPasswordAlert") && widget->isVisible())
                return qobject_cast<QDialog*>(widget);
        if (window)
            for (auto* dialog : window->findChildren<QDialog*>(QStringLiteral("QNPasswordAlert")))
                if (dialog->isVisible())
                    return dialog;
        return nullptr;
    }

    // Waits for the question, types into its editable box and presses the first button, which
    // confirms. Must be called while the event loop is free to run, since the question comes from
    // a job in progress.
    void answerPassword(const QString& password) {
        ASSERT_TRUE(waitUntil([&] { return passwordPrompt() != nullptr; }));
        QDialog* dialog = passwordPrompt();
        dialog->findChild<QComboBox*>()->setCurrentText(password);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("alertButton0")), Qt::LeftButton);
    }

    QString folder;
    std::shared_ptr<RecordingPrompts> prompts;
    // Turns null by itself when the window is destroyed, which the closing tests and TearDown rely
    // on.
    QPointer<ArchivePreviewWindowController> window;
    // A plain pointer owned elsewhere: it and `model` must not be used once the window has gone.
    ArchivePreviewViewController* content = nullptr;
    ArchiveEntryModel* model = nullptr;
};

TEST_F(PreviewWindowTest, ListsTheTreeAndSearchesFromTheToolbar) {
    open(makeArchive(folder));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("sample.zip"));
    EXPECT_TRUE(find(QStringLiteral("<b>bold<br>.txt")).isValid()); // a name, never markup
    EXPECT_EQ(childNames(QStringLiteral("docs")),
              (QStringList{u"picture.png"_qs, u"readme.txt"_qs, u"sub"_qs}));
    EXPECT_GE(window->extractAllButton()->width(), 68);
    EXPECT_EQ(window->extractAllButton()->height(), 45);

    // Asks about visibility relative to the window, so the answer concerns the search bar alone
    // and not whether the window is on screen.
    EXPECT_FALSE(content->searchView()->isVisibleTo(window));
    QTest::mouseClick(window->searchToolbarItem(), Qt::LeftButton);
    EXPECT_TRUE(content->isSearchSelected());
    EXPECT_TRUE(content->searchView()->isVisibleTo(window));
    QTest::keyClicks(content->searchField(), QStringLiteral("TXT$"));
    // Nothing is judged before the entry ends.
    EXPECT_EQ(childNames(QStringLiteral("docs")).size(), 3);
    // Return applies the pattern. "TXT$" finds "readme.txt" because case is ignored, "picture.png"
    // drops out, and the folder "sub" stays.
    QTest::keyClick(content->searchField(), Qt::Key_Return);
    EXPECT_EQ(childNames(QStringLiteral("docs")), (QStringList{u"readme.txt"_qs, u"sub"_qs}));
    // A search opens the folders, so that matches deep in the tree can be seen.
    EXPECT_TRUE(content->archiveContentListView()->isExpanded(find(QStringLiteral("docs/sub"))));
    // The six are top.txt, the bold file, song.mp3 and the folders docs, a and b; the pattern
    // matches neither the song nor the folders.
    EXPECT_EQ(model->rowCount(), 6); // the top level is never narrowed

    // An unfinished bracket is no valid pattern. It hides every file and leaves the folders,
    // rather than being ignored.
    content->searchField()->setText(QStringLiteral("["));
    QTest::keyClick(content->searchField(), Qt::Key_Return);
    EXPECT_EQ(childNames(QStringLiteral("docs")), (QStringList{u"sub"_qs}));

    // Leaving the search clears its text and lifts the pattern too; otherwise files would stay
    // hidden with no field to explain it.
    QTest::mouseClick(window->searchToolbarItem(), Qt::LeftButton);
    EXPECT_FALSE(content->isSearchSelected());
    EXPECT_TRUE(content->searchField()->text().isEmpty());
    EXPECT_FALSE(content->searchView()->isVisibleTo(window));
    EXPECT_EQ(childNames(QStringLiteral("docs")).size(), 3);
}

// Clicks through the popover's rows and checks two things after each step: the states the content
// holds and the entries the outline shows.
TEST_F(PreviewWindowTest, FilterPopoverSwitchesKindsAndKeepsItsStates) {
    open(makeArchive(folder));
    // Looks the cell up through the window on each call, so the same helper serves the popover
    // that is opened later in the test.
    auto cellOf = [&](int row) {
        return qobject_cast<FitlerOptionCell*>(window->filterPopover()->tableView()->cellWidget(row, 0));
    };
    // Lists the states as numbers, row 0 first: 0 is disabled, 1 checked and 2 unchecked.
    auto states = [&] {
        QList<int> list;
        for (const auto& state : content->filterOptions())
            list << int(state.state);
        return list;
    };
    QTest::mouseClick(window->filterToolbarItem(), Qt::LeftButton);
    ASSERT_TRUE(window->filterPopover());
    EXPECT_TRUE(content->isFilterSelected());
    EXPECT_EQ(window->filterPopover()->tableView()->rowCount(), 6);

    QTest::mouseClick(cellOf(0)->checkButton(), Qt::LeftButton); // all, checked → all unchecked
    EXPECT_EQ(states(), (QList<int>{2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(childNames(QStringLiteral("docs")), (QStringList{u"sub"_qs}));
    QTest::mouseClick(cellOf(4)->checkButton(), Qt::LeftButton); // image
    // Checking one kind turns row 4 from 2 to 1 and puts row 0 into the disabled state, so a mixed
    // choice no longer reads as all or nothing.
    EXPECT_EQ(states(), (QList<int>{0, 2, 2, 2, 1, 2}));
    EXPECT_EQ(childNames(QStringLiteral("docs")), (QStringList{u"picture.png"_qs, u"sub"_qs}));
    QTest::mouseClick(cellOf(0)->checkButton(), Qt::LeftButton); // all, disabled → all checked
    EXPECT_EQ(states(), (QList<int>{1, 1, 1, 1, 1, 1}));
    QTest::mouseClick(cellOf(2)->checkButton(), Qt::LeftButton); // video off, then on again
    QTest::mouseClick(cellOf(2)->checkButton(), Qt::LeftButton);
    // The second click restores the video row to 1, but row 0 stays 0: checking each kind by hand
    // does not make "all" checked again.
    EXPECT_EQ(states(), (QList<int>{0, 1, 1, 1, 1, 1}));

    window->filterPopover()->close();
    EXPECT_FALSE(content->isFilterSelected());
    QTest::mouseClick(window->filterToolbarItem(), Qt::LeftButton);
    ASSERT_TRUE(window->filterPopover());
    // The reopened popover must take its marks from the states kept by the content, here 0 for the
    // first row and 1 for video, and not start from the defaults.
    EXPECT_EQ(cellOf(0)->checkButton()->property("checkState").toInt(), 0);
    EXPECT_EQ(cellOf(2)->checkButton()->property("checkState").toInt(), 1);
}

// The pane shows a copy extracted to the cache. The first view of an entry takes a job and has to
// be waited for, while a second view finds the copy.
TEST_F(PreviewWindowTest, ShowsTheSelectedEntryFromTheCache) {
    open(makeArchive(folder));
    platform::QuickLookView* pane = content->preview();
    select({QStringLiteral("docs/readme.txt")});
    ASSERT_TRUE(waitUntil([&] { return pane->kind() == platform::QuickLookView::Kind::Text; }));
    const QString cached = pane->shownPath();
    EXPECT_EQ(readAll(cached), QStringLiteral("Read me first.\n"));
    // The copy lies below the session's home, in the program's own cache folder, and not beside
    // the archive.
    EXPECT_TRUE(cached.startsWith(TestSession::instance().home()));
    EXPECT_NE(cached.indexOf(QStringLiteral("/com.qn.Braxen/")), -1);

    select({QStringLiteral("docs/picture.png")});
    ASSERT_TRUE(waitUntil([&] { return pane->kind() == platform::QuickLookView::Kind::Picture; }));
    // A folder leaves the pane as it was.
    select({QStringLiteral("docs/sub")});
    // Nothing is expected to change, so there is no condition to wait for; the pause gives an
    // unwanted change time to show.
    QTest::qWait(200);
    EXPECT_EQ(pane->kind(), platform::QuickLookView::Kind::Picture);
    // Shown again from the copy, without a job.
    select({QStringLiteral("docs/readme.txt")});
    // Checked without a wait on purpose: a new extraction could not have finished yet, so only the
    // cached copy can satisfy this.
    EXPECT_EQ(pane->kind(), platform::QuickLookView::Kind::Text);
}

TEST_F(PreviewWindowTest, ThePaneShowsTheArchiveUntilAnEntryIsChosen) {
    // Made absolute because the pane's path is compared with it letter by letter.
    const QString archive = QFileInfo(makeArchive(folder)).absoluteFilePath();
    open(archive);
    platform::QuickLookView* pane = content->preview();
    EXPECT_EQ(pane->kind(), platform::QuickLookView::Kind::Summary);
    EXPECT_EQ(pane->shownPath(), archive);

    // Qt makes a row current, without selecting it, when the outline gets the focus, a popover
    // closes or a search ends: nobody chose that entry, so nothing is extracted for it.
    auto* outline = content->archiveContentListView();
    const QModelIndex top = find(QStringLiteral("top.txt"));
    // NoUpdate moves the current row and leaves the selection empty, which copies what Qt does by
    // itself.
    outline->selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
    window->activateWindow();
    outline->setFocus();
    content->reloadOutline();
    QTest::qWait(300);
    // Works out where the copy of this entry would lie, so its absence can be checked as well as
    // the unchanged pane. Without this check, an extraction that had run but was not shown would
    // go unnoticed.
    const auto cached = EntryCopier::temporaryPath(archive, *model->itemAt(top));
    ASSERT_TRUE(cached);
    EXPECT_FALSE(QFileInfo::exists(*cached));
    EXPECT_EQ(pane->shownPath(), archive);

    // A click chooses it; clearing the selection leaves it on show.
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(top).center());
    ASSERT_TRUE(waitUntil([&] { return pane->kind() == platform::QuickLookView::Kind::Text; }));
    EXPECT_EQ(pane->shownPath(), *cached);
    outline->selectionModel()->clearSelection();
    QTest::qWait(100);
    EXPECT_EQ(pane->shownPath(), *cached);
    // A selection made without moving the current row previews too.
    outline->selectionModel()->select(find(QStringLiteral("docs/readme.txt")),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Here the selection changed while "top.txt" stayed current, so the preview must follow the
    // selection and not the current row.
    EXPECT_TRUE(waitUntil([&] { return pane->shownPath().endsWith(u"/docs/readme.txt"_qs); }));
}

// Moves from one media entry to another and then to a text, and checks after each step which
// banners the container holds.
TEST_F(PreviewWindowTest, OneMediaBannerFollowsTheShownEntry) {
    // Reporting has to run for the usage file at the end to hold the banner's events.
    platform::UsageReports::start(QStringLiteral("tester"), QStringLiteral("SE"));
    const QString source = folder + QStringLiteral("/media");
    QDir().mkpath(source);
    for (const char* name : {"first.mp4", "second.mkv", "notes.txt"}) {
        QFile file(source + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The contents are only letters, as the banner is to appear for these names without any
        // playable media.
        file.write(QByteArray(1024, 'x'));
    }
    const QString archive = folder + QStringLiteral("/media.zip");
    archivetest::run(source, QStringLiteral("zip"),
                     {QStringLiteral("-r"), QStringLiteral("-q"), archive, QStringLiteral(".")});
    open(archive);
    platform::QuickLookView* pane = content->preview();
    // Counts direct children of the container only, and counts hidden ones too, so a banner left
    // beneath the new one would be found.
    auto banners = [&] {
        return content->previewContainerView()->findChildren<VideoPromoteView*>(Qt::FindDirectChildrenOnly);
    };
    auto shows = [&](const QString& name) {
        return waitUntil([&] { return pane->shownPath().endsWith(QLatin1Char('/') + name); });
    };

    select({QStringLiteral("first.mp4")});
    ASSERT_TRUE(shows(QStringLiteral("first.mp4")));
    ASSERT_EQ(banners().size(), 1);
    select({QStringLiteral("second.mkv")});
    ASSERT_TRUE(shows(QStringLiteral("second.mkv")));
    // The first entry's banner is gone, not hidden beneath: it would open the wrong file.
    const auto shown = banners();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front()->isVisible());
    // The banner has to lead to the copy that the pane shows now, not to that of the entry before.
    EXPECT_EQ(shown.front()->mediaFileURL, QUrl::fromLocalFile(pane->shownPath()));

    select({QStringLiteral("notes.txt")});
    ASSERT_TRUE(shows(QStringLiteral("notes.txt")));
    EXPECT_TRUE(banners().isEmpty());

    QFile usage(platform::UsageReports::filePath());
    ASSERT_TRUE(usage.open(QIODevice::ReadOnly));
    // One event for each media entry, "first.mp4" and "second.mkv", and none for "notes.txt". A
    // banner rebuilt without need would raise the count.
    EXPECT_EQ(QString::fromUtf8(usage.readAll()).count(QStringLiteral("VideoPromoteView_ShownFromExtracter")),
              2);
}

// Extracts a folder and two files that share a name, in one go. The folder must arrive with its
// subfolder, and neither "x.txt" may replace the other.
TEST_F(PreviewWindowTest, ExtractSelectedWritesFoldersWholeAndNumbersEqualNames) {
    open(makeArchive(folder));
    // One child of docs is in the cache already; docs must still arrive with all it holds.
    select({QStringLiteral("docs/readme.txt")});
    ASSERT_TRUE(waitUntil([&] { return content->preview()->kind() == platform::QuickLookView::Kind::Text; }));

    const QString target = TestSession::instance().makeFolder(QStringLiteral("target"));
    prompts->folder = QUrl::fromLocalFile(target);
    select({QStringLiteral("docs"), QStringLiteral("a/x.txt"), QStringLiteral("b/x.txt")});
    QTest::mouseClick(window->extractSelectedButton(), Qt::LeftButton);
    // One report comes for each selected entry: the folder counts once, whatever it holds, and the
    // two files make three.
    ASSERT_TRUE(waitUntil([&] { return prompts->finished.size() == 3; }));
    EXPECT_EQ(readAll(target + u"/docs/readme.txt"_qs), u"Read me first.\n"_qs);
    EXPECT_EQ(readAll(target + u"/docs/sub/deep.txt"_qs), u"deep\n"_qs);
    EXPECT_TRUE(QFile::exists(target + u"/docs/picture.png"_qs));
    // Which of the two gets the plain name is left open, so both are read and their contents
    // sorted before they are compared.
    QStringList numbered{readAll(target + u"/x.txt"_qs), readAll(target + u"/x 2.txt"_qs)};
    numbered.sort();
    EXPECT_EQ(numbered, (QStringList{u"from a\n"_qs, u"from b\n"_qs}));
    for (const QString& line : prompts->finished)
        EXPECT_TRUE(line.startsWith(u"ok:"_qs)) << line.toStdString();
}

// Sets up two witnesses: a file manager on the bus that notes the files it is asked to show, and a
// handler that logs folders opened through the desktop. With revealing on, only the first may be
// used; with it off, only the second.
TEST_F(PreviewWindowTest, ExtractSelectedShowsWhatItWroteInOneFileManagerWindow) {
    BusPeer peer;
    auto* fileManager = new FileManagerPeer;
    peer.serve(fileManager, FileManagerPeer::path, FileManagerPeer::service);
    // Opening a folder goes to the desktop's handler of folders: here one that notes it.
    const QString opened = folder + u"/opened.log"_qs;
    const QString home = TestSession::instance().home();
    const QString handler = folder + u"/handler.sh"_qs;
    QFile script(handler);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes each argument on a line of its own and appends, so a second call would not erase the
    // trace of the first.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.toUtf8() + "'\n");
    script.close();
    // Without the execute permission the desktop entry could not start the script.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(home + u"/.local/share/applications"_qs);
    QFile entry(home + u"/.local/share/applications/braxen-test-folders.desktop"_qs);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Folders\nExec=" + handler.toUtf8() +
                " %U\nMimeType=inode/directory;\n");
    entry.close();
    QDir().mkpath(home + u"/.config"_qs);
    QFile defaults(home + u"/.config/mimeapps.list"_qs);
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    // Makes the entry above the default for folders, so opening one runs the script and no real
    // file manager.
    defaults.write("[Default Applications]\ninode/directory=braxen-test-folders.desktop\n");
    defaults.close();

    open(makeArchive(folder));
    const QString target = TestSession::instance().makeFolder(QStringLiteral("one window"));
    prompts->folder = QUrl::fromLocalFile(target);
    select({QStringLiteral("top.txt"), QStringLiteral("a/x.txt"), QStringLiteral("b/x.txt")});
    QTest::mouseClick(window->extractSelectedButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return prompts->finished.size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return !fileManager->startupIds().isEmpty(); }, 10000));
    // The first call has arrived; this pause leaves room for a second one, which the count below
    // would reveal.
    QTest::qWait(1000);
    // Gives the fully encoded form in which the files are passed, so "x 2.txt" ends in
    // "x%202.txt".
    auto uri = [&](const QString& name) {
        return QUrl::fromLocalFile(target + QLatin1Char('/') + name).toString(QUrl::FullyEncoded);
    };
    QStringList shown = fileManager->shown();
    // The order of the call is not fixed, so it is sorted. "x%202.txt" comes before "x.txt"
    // because "%" sorts before ".", which is the order of the expected list.
    shown.sort();
    // Three files but one call: a call for each file could open three windows.
    EXPECT_EQ(fileManager->startupIds().size(), 1);
    EXPECT_EQ(shown, (QStringList{uri(u"top.txt"_qs), uri(u"x 2.txt"_qs), uri(u"x.txt"_qs)}));
    // The log comes into being with the handler's first run, so its absence means that no folder
    // was opened that way.
    EXPECT_FALSE(QFile::exists(opened)) << readAll(opened).toStdString();

    // With revealing off, the folder itself opens, and nothing is selected in it.
    QNDefaults::set(false, QStringLiteral("OpenTargetExtractFolder"));
    select({QStringLiteral("top.txt")});
    content->extractSelected(QUrl::fromLocalFile(target));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(opened); }, 15000));
    // Restored as soon as the handler has run, since by then the setting has been used and later
    // tests expect it on.
    QNDefaults::set(true, QStringLiteral("OpenTargetExtractFolder"));
    const QString line = readAll(opened).trimmed();
    // The desktop may hand the script a path or a file URL, so either form is accepted.
    EXPECT_TRUE(line == target || QUrl(line).toLocalFile() == target) << line.toStdString();
    // Still the one call from the first extraction; the second one did not go to the file manager
    // on the bus.
    EXPECT_EQ(fileManager->startupIds().size(), 1);
    // The home belongs to the session, so this choice of handler would otherwise also apply to the
    // tests that follow.
    QFile::remove(defaults.fileName());
}

TEST_F(PreviewWindowTest, AFailedCopyIsReportedAsAFailure) {
    open(makeArchive(folder));
    // A folder that went away after it was chosen: no file can be made in it.
    const QString target = TestSession::instance().makeFolder(QStringLiteral("gone")) + u"/missing"_qs;
    // The target is passed straight to extractSelected, so no folder question takes part.
    select({QStringLiteral("top.txt")});
    content->extractSelected(QUrl::fromLocalFile(target));
    ASSERT_TRUE(waitUntil([&] { return !prompts->finished.isEmpty(); }));
    // Exactly one report, a failure that names the chosen folder. The copy error has to be
    // recorded with it, so the person learns the reason too.
    EXPECT_EQ(prompts->finished, QStringList{u"failed:"_qs + target});
    EXPECT_TRUE(prompts->errors.contains(QNError::copyFileError));
    // The missing folder is not made again in passing.
    EXPECT_FALSE(QFileInfo::exists(target));
}

// Whoever receives the drop reads the files at once, so dragData may return only when they are
// complete. The reads below have no wait for that reason.
TEST_F(PreviewWindowTest, DragOffersFilesOnlyOnceTheyAreWritten) {
    open(makeArchive(folder));
    const auto entryOf = [&](const QString& path) { return model->itemAt(find(path)); };
    std::unique_ptr<QMimeData> data(content->dragData({entryOf(u"docs"_qs), entryOf(u"top.txt"_qs)}));
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 2);
    // The URLs keep the order of the entries handed in, and a folder is offered as one URL with
    // its contents in place.
    EXPECT_EQ(urls[0].fileName(), QStringLiteral("docs"));
    EXPECT_EQ(readAll(urls[0].toLocalFile() + u"/sub/deep.txt"_qs), u"deep\n"_qs);
    EXPECT_EQ(readAll(urls[1].toLocalFile()), u"top\n"_qs);
    // The files lie in the private cache, where closing the window does not take them away.
    for (const QUrl& url : urls)
        EXPECT_NE(url.toLocalFile().indexOf(u"/com.qn.Braxen/"_qs), -1);
    // The window's own copy of "top.txt", which is a different file from the one the drag offers.
    // The path is made absolute as the archive's path goes into the calculation.
    const auto cached = EntryCopier::temporaryPath(QFileInfo(folder + u"/sample.zip"_qs).absoluteFilePath(),
                                                   *entryOf(u"top.txt"_qs));
    ASSERT_TRUE(cached && QFile::exists(*cached));
    window->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(*cached)); // the window's own copies go with it
    // The drag's file outlives the window, because the drop target may read it only after the
    // window has closed.
    EXPECT_EQ(readAll(urls[1].toLocalFile()), u"top\n"_qs);
}

// Follows a wrong remembered password through its whole life: it is tried, it fails, the book
// drops it, and the typed one serves the rest of the window's jobs.
TEST_F(PreviewWindowTest, AStaleBookPasswordIsForgottenAndTheUserAsked) {
    const QString archive = makeArchive(folder, QStringLiteral("right one"));
    const QFileInfo info(archive);
    // Files a wrong password under the archive's name and size, the same two values by which the
    // book is searched below.
    QNPasswordManager::shared().updatePasswordWithUrl(QUrl::fromLocalFile(archive), info.fileName(),
                                                      info.size(), QStringLiteral("stale"));
    open(archive); // names are listed without a password
    select({QStringLiteral("docs/readme.txt")});
    // Waits for the question, so the test fails here if the stale password ended the job without
    // asking.
    answerPassword(QStringLiteral("right one"));
    ASSERT_TRUE(waitUntil([&] { return content->preview()->kind() == platform::QuickLookView::Kind::Text; }));
    EXPECT_EQ(content->passwords()->passwordReadFromPreviewLoad(), QStringLiteral("right one"));
    // The book is changed on another thread, so reading it before this could still find the old
    // entry.
    bookWritten();
    EXPECT_FALSE(
        QNPasswordManager::shared().retrievePasswordMatching(info.fileName(), info.size()).has_value());

    // Extract all reuses the password of the entry without asking.
    const QString target = TestSession::instance().makeFolder(QStringLiteral("all"));
    prompts->folder = QUrl::fromLocalFile(target);
    QTest::mouseClick(window->extractAllButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !prompts->finished.isEmpty(); }, 60000));
    EXPECT_TRUE(prompts->finished.front().startsWith(u"ok:"_qs)) << prompts->finished.front().toStdString();
    EXPECT_EQ(passwordPrompt(), nullptr);
    // Cuts off the three characters of "ok:" and leaves the path of the extracted folder.
    const QString result = prompts->finished.front().mid(3);
    EXPECT_EQ(readAll(result + u"/docs/sub/deep.txt"_qs), u"deep\n"_qs);
}

TEST_F(PreviewWindowTest, ThePasswordThatOpenedTheArchiveAnswersEveryLaterJobOfTheWindow) {
    // Encrypted names: the listing itself needs the password.
    const QString source = folder + u"/hidden"_qs;
    QDir().mkpath(source + u"/docs"_qs);
    for (const auto& [name, text] :
         {std::pair{"top.txt", "top\n"}, {"docs/readme.txt", "Read me first.\n"}}) {
        // Each file is made in a folder that exists already, since "docs" was created with the
        // source.
        QFile file(source + u"/"_qs + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const QString archive = folder + u"/hidden.7z"_qs;
    // The option -mhe=on encrypts the archive's headers, so even the names can't be read without
    // the password.
    ASSERT_TRUE(archivetest::run(source, u"7zz"_qs,
                                 {u"a"_qs, u"-bd"_qs, u"-psecret"_qs, u"-mhe=on"_qs, archive, u"."_qs}));
    // No rows can come before the question is answered, hence no wait for the tree.
    open(archive, false);
    answerPassword(QStringLiteral("secret"));
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() > 0; }));

    // The first later job, a preview, must open the entry with the password that the listing was
    // given.
    select({QStringLiteral("top.txt")});
    ASSERT_TRUE(waitUntil([&] { return content->preview()->kind() == platform::QuickLookView::Kind::Text; }));
    const QString target = TestSession::instance().makeFolder(QStringLiteral("all of it"));
    prompts->folder = QUrl::fromLocalFile(target);
    QTest::mouseClick(window->extractAllButton(), Qt::LeftButton);
    // Ends on either outcome, a finished job or a second question, so a failure shows at once and
    // not after the full minute.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !prompts->finished.isEmpty() || window->findChild<PasswordInputViewController*>(
                                                       QStringLiteral("PasswordInputViewController"));
        },
        60000));
    EXPECT_EQ(window->findChild<PasswordInputViewController*>(QStringLiteral("PasswordInputViewController")),
              nullptr)
        << "asked a second time";
    // One job gives one report; its text then leads to the extracted files.
    ASSERT_EQ(prompts->finished.size(), 1);
    EXPECT_EQ(readAll(prompts->finished.front().mid(3) + u"/docs/readme.txt"_qs), u"Read me first.\n"_qs);
}

// Extracting all asks on a sheet of its own, not with the alert used for single entries. What is
// typed there must afterwards serve the previews as well.
TEST_F(PreviewWindowTest, ExtractAllWithoutAKnownPasswordAsksOnThePasswordSheet) {
    open(makeArchive(folder, QStringLiteral("secret"))); // names are listed without a password
    const QString target = TestSession::instance().makeFolder(QStringLiteral("all"));
    prompts->folder = QUrl::fromLocalFile(target);
    QTest::mouseClick(window->extractAllButton(), Qt::LeftButton);
    PasswordInputViewController* sheet = nullptr;
    // The sheet is looked up anew on each pass and must also be visible, as it may exist before it
    // can take keys.
    ASSERT_TRUE(waitUntil([&] {
        sheet =
            window->findChild<PasswordInputViewController*>(QStringLiteral("PasswordInputViewController"));
        return sheet && sheet->isVisible();
    }));
    EXPECT_EQ(passwordPrompt(), nullptr); // the sheet, not the listing's alert
    QTest::keyClicks(sheet->findChild<MaskedPasswordBox*>(QStringLiteral("passwordEntry")), u"secret"_qs);
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !prompts->finished.isEmpty(); }, 60000));
    ASSERT_TRUE(prompts->finished.front().startsWith(u"ok:"_qs)) << prompts->finished.front().toStdString();
    EXPECT_EQ(readAll(prompts->finished.front().mid(3) + u"/docs/sub/deep.txt"_qs), u"deep\n"_qs);

    // Typed there, it opens the entries of the window too.
    select({QStringLiteral("docs/readme.txt")});
    // Stops at whichever comes first, the text or another question, so the check below can tell
    // which one it was.
    ASSERT_TRUE(waitUntil([&] {
        return content->preview()->kind() == platform::QuickLookView::Kind::Text || passwordPrompt();
    }));
    EXPECT_EQ(passwordPrompt(), nullptr) << "asked a second time";
}

// Declines once and then succeeds, so a report made late by the declined job would show up as a
// second entry.
TEST_F(PreviewWindowTest, ACancelledPasswordSheetEndsExtractAllAsCancelled) {
    open(makeArchive(folder, QStringLiteral("secret")));
    const QString target = TestSession::instance().makeFolder(QStringLiteral("all"));
    prompts->folder = QUrl::fromLocalFile(target);
    // Goes through all the sheets because the declined one may still exist, hidden, beside the new
    // one; finding just the first could return the wrong one.
    auto visibleSheet = [&]() -> PasswordInputViewController* {
        for (auto* sheet : window->findChildren<PasswordInputViewController*>())
            if (sheet->isVisible())
                return sheet;
        return nullptr;
    };
    // Returns null when the time runs out, so callers check the result before they use it.
    auto sheetShown = [&] {
        EXPECT_TRUE(waitUntil([&] { return visibleSheet() != nullptr; }));
        return visibleSheet();
    };
    QTest::mouseClick(window->extractAllButton(), Qt::LeftButton);
    PasswordInputViewController* declined = sheetShown();
    ASSERT_TRUE(declined);
    QTest::mouseClick(declined->findChild<QAbstractButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    // The second click has to wait until the declined sheet is gone, or sheetShown could return
    // that one.
    ASSERT_TRUE(waitUntil([&] { return !visibleSheet(); }));

    // The second try opens it; the declined one reported neither success nor failure.
    QTest::mouseClick(window->extractAllButton(), Qt::LeftButton);
    PasswordInputViewController* sheet = sheetShown();
    ASSERT_TRUE(sheet);
    QTest::keyClicks(sheet->findChild<MaskedPasswordBox*>(QStringLiteral("passwordEntry")), u"secret"_qs);
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !prompts->finished.isEmpty(); }, 60000));
    // Leaves a moment for a stray second report before they are counted.
    QTest::qWait(100);
    ASSERT_EQ(prompts->finished.size(), 1) << prompts->finished.join(u'|').toStdString();
    EXPECT_TRUE(prompts->finished.front().startsWith(u"ok:"_qs)) << prompts->finished.front().toStdString();
    // A cancel is the person's own choice, so no message may be on show for it either.
    for (HUDNSView* toast : content->findChildren<HUDNSView*>())
        EXPECT_FALSE(toast->isVisible()) << "no error was shown";
}

// The first window stores the typed password; the second, opened on the same archive, has to get
// it from the book.
TEST_F(PreviewWindowTest, ABookPasswordThatWorksIsUsedWithoutAPromptAndATypedOneIsRemembered) {
    // Must be on before the password is typed, as this test expects the book to keep it.
    QNDefaults::set(true, QStringLiteral("kRememberUnarchivePassword"));
    const QString archive = makeArchive(folder, QStringLiteral("secret"));
    const QFileInfo info(archive);
    open(archive);
    select({QStringLiteral("top.txt")});
    answerPassword(QStringLiteral("secret"));
    ASSERT_TRUE(waitUntil([&] { return content->preview()->kind() == platform::QuickLookView::Kind::Text; }));
    bookWritten();
    // The password is found by the archive's name and size, and it is listed among the notes as
    // well.
    EXPECT_EQ(QNPasswordManager::shared().retrievePasswordMatching(info.fileName(), info.size()),
              QStringLiteral("secret"));
    EXPECT_TRUE(QNPasswordManager::shared().retrievePasswordNotes().contains(QStringLiteral("secret")));
    // Ends the first window, so the password it holds in memory can't answer for the second.
    window->close();
    QCoreApplication::processEvents();

    // A new window finds it in the book and asks nothing.
    open(archive);
    select({QStringLiteral("docs/readme.txt")});
    ASSERT_TRUE(waitUntil([&] { return content->preview()->kind() == platform::QuickLookView::Kind::Text; }));
    EXPECT_EQ(content->passwords()->passwordReadFromPreviewLoad(), QStringLiteral("secret"));
    // The preview came up and no question is open, so the remembered password was enough.
    EXPECT_EQ(passwordPrompt(), nullptr);
}

// Reading the book needs a key from the keyring, and here the keyring waits for a person who never
// answers. That wait has to take place off the main loop, which is measured meanwhile.
TEST_F(PreviewWindowTest, TheWindowAnswersWhileTheBookWaitsForTheKeyring) {
    ASSERT_TRUE(TestSession::instance().startKeyring());
    const QString archive = makeArchive(folder, QStringLiteral("secret"));
    const QFileInfo info(archive);
    {
        // Remembered by an earlier run, through a store of its own: this run has not read its key.
        passwords::LoadError error;
        // A manager with its own store writes the entry and goes at the end of this block, so the
        // shared one has not yet loaded the key when the keyring is locked.
        QNPasswordManager earlier(
            std::make_shared<QNCoreDataStack>(passwords::PasswordStore::load({}, error)));
        earlier.updatePasswordWithUrl(QUrl::fromLocalFile(archive), info.fileName(), info.size(),
                                      QStringLiteral("secret"));
    }
    // Locked only after the password was stored; from now on reading the key leads to a prompt.
    ASSERT_TRUE(TestSession::instance().lockKeyring());
    auto prompter = std::make_unique<KeyringPrompter>(KeyringPrompter::Answer::Never);
    open(archive); // names are listed without a password

    // Measures from here to stop(), which covers the selection and the two seconds in which the
    // key is being waited for.
    LoopLateness lateness;
    select({QStringLiteral("docs/readme.txt")});
    // Keeps the event loop running. A plain sleep would hold the loop up itself and spoil the
    // measurement.
    QTest::qWait(2000);
    lateness.stop();
    // Shows that the wait really took place; without a prompt, a lively main loop would prove
    // nothing.
    EXPECT_GE(prompter->prompts(), 1) << "the keyring was to be asked for the book's key";
    EXPECT_LT(lateness.worst(), LoopLateness::frozen)
        << "the main loop stood still for " << lateness.worst() << " ms";

    // Gone, the prompter leaves the waiting read to fail: the person is asked instead.
    prompter.reset();
    answerPassword(QStringLiteral("secret"));
    ASSERT_TRUE(waitUntil([&] { return content->preview()->kind() == platform::QuickLookView::Kind::Text; }));
    // Lets the book's thread finish what it was given before the keyring it may need is stopped.
    bookWritten();
    TestSession::instance().stopKeyring();
}

TEST_F(PreviewWindowTest, DecliningThePasswordLeavesThePaneAsItWas) {
    // Absolute, since the pane's path must equal it after the question is declined.
    const QString archive = QFileInfo(makeArchive(folder, QStringLiteral("secret"))).absoluteFilePath();
    open(archive);
    select({QStringLiteral("top.txt")});
    ASSERT_TRUE(waitUntil([&] { return passwordPrompt() != nullptr; }));
    // The second button declines, where answerPassword presses the first.
    QTest::mouseClick(passwordPrompt()->findChild<QPushButton*>(QStringLiteral("alertButton1")),
                      Qt::LeftButton);
    // The progress circle is hidden once the job has ended, so the checks that follow see the
    // final state.
    ASSERT_TRUE(waitUntil([&] { return !content->progressCircle()->isVisible(); }));
    EXPECT_EQ(content->preview()->shownPath(), archive);
    // The stop belonged to the declined job alone. Were the mark to stay set, the next entry would
    // be stopped as well.
    EXPECT_FALSE(content->previewWrapper()->isStopExtract()); // ready for the next entry
    EXPECT_EQ(passwordPrompt(), nullptr);
}

// Closes the window at three points: while a question is open, right after a job was started, and
// inside the wait of a drag. Reaching the end is part of the test.
TEST_F(PreviewWindowTest, ClosingDuringAPasswordQuestionOrAJobNeitherHangsNorCrashes) {
    open(makeArchive(folder, QStringLiteral("secret")));
    select({QStringLiteral("top.txt")});
    ASSERT_TRUE(waitUntil([&] { return passwordPrompt() != nullptr; }));
    // Held weakly, so the test itself does not keep the wrapper alive and its end can be observed.
    std::weak_ptr<QNLAPreviewWrapper> wrapper = content->previewWrapper();
    window->close();
    QCoreApplication::processEvents();
    // The extraction's thread was woken with no answer, ended, and let its wrapper go.
    EXPECT_TRUE(waitUntil([&] { return wrapper.expired(); }));

    // A folder of its own, because makeArchive uses the same file names each time.
    open(makeArchive(TestSession::instance().makeFolder(u"second"_qs)));
    select({QStringLiteral("docs/picture.png")});
    // Follows the selection directly, with no wait between, so the extraction has no chance to
    // report back first.
    window->close();
    QTest::qWait(500);

    // Closed while a drag waits for its entries: the drag ends without data, then the window goes.
    open(makeArchive(TestSession::instance().makeFolder(u"third"_qs)));
    // A second guarded pointer, copied into the timer's function, that shows later whether the
    // window was destroyed.
    QPointer<ArchivePreviewWindowController> closing = window;
    // With a delay of zero this runs as soon as events are handled again, which is inside dragData
    // while it waits for the entries.
    QTimer::singleShot(0, window, [closing] {
        if (closing)
            closing->close();
    });
    std::unique_ptr<QMimeData> data(content->dragData({model->itemAt(find(u"docs"_qs))}));
    // The window may go only after dragData has returned, since that call still runs in its
    // content; here it is waited for.
    EXPECT_TRUE(waitUntil([&] { return !closing; }));
}

TEST_F(PreviewWindowTest, HostileEntriesStayInsideTheCacheAndTheFolder) {
    const QString outside = TestSession::instance().makeFolder(QStringLiteral("outside"));
    const QString archive = folder + QStringLiteral("/hostile.zip");
    // The fixture gets a path in the outside folder, so an escape would leave a trace in a place
    // that is empty at the start.
    ASSERT_TRUE(
        archivetest::fixture(folder, {QStringLiteral("hostile-zip"), archive, outside + u"/target"_qs}));
    open(archive);
    const QString target = TestSession::instance().makeFolder(QStringLiteral("chosen"));
    auto* outline = content->archiveContentListView();
    outline->selectAll();
    content->extractSelected(QUrl::fromLocalFile(target));
    // A fixed wait, since entries may be refused and no number of reports can be counted on.
    QTest::qWait(1500);
    // Three places are checked: the outside folder, the folder above the chosen names, and the
    // home.
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_FALSE(QFile::exists(folder + u"/escape-dotdot.txt"_qs));
    EXPECT_FALSE(QFile::exists(TestSession::instance().home() + u"/escape-absolute.txt"_qs));
    // Every entry was offered to the drop of a drag only as files in the cache.
    content->archiveContentListView()->selectAll();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Each top-level entry is dragged by itself, so one that gives no data does not keep the
        // others from being checked.
        std::unique_ptr<QMimeData> data(content->dragData({model->itemAt(model->index(row, 0))}));
        if (!data)
            continue;
        for (const QUrl& url : data->urls())
            EXPECT_NE(url.toLocalFile().indexOf(u"/com.qn.Braxen/"_qs), -1);
    }
    // Checked again because the drags extracted the entries a second time, by another way than the
    // extraction above.
    EXPECT_TRUE(QDir(outside).isEmpty());
}

} // namespace

namespace {

// Cancels while the entries are being written, then checks the screen, the reports and the disk:
// no sheet, no report and nothing in the target folder.
TEST_F(PreviewWindowTest, CancelOnTheSheetOfExtractAllStopsTheJob) {
    // Many small files: slow to write out, quick to make.
    const QString archive = folder + QStringLiteral("/many.tar.gz");
    // The last argument is the number of entries, high enough that the job is still running when
    // the button is pressed.
    ASSERT_TRUE(archivetest::fixture(folder, {QStringLiteral("many"), archive, QStringLiteral("60000")}));
    open(archive, false);
    // The tree of 60,000 entries takes a sanitized build on a busy machine well over the usual wait.
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() > 0; }, 120000));
    const QString target = TestSession::instance().makeFolder(QStringLiteral("cancelled"));
    prompts->folder = QUrl::fromLocalFile(target);
    QTest::mouseClick(window->extractAllButton(), Qt::LeftButton);
    // Looked up on every call and not kept, because the sheet is destroyed after the cancel and a
    // stored pointer would dangle.
    auto sheet = [&] { return window->findChild<QDialog*>(QStringLiteral("extractAllProgressSheet")); };
    ASSERT_TRUE(waitUntil([&] { return sheet() && sheet()->isVisible(); }));
    QTest::mouseClick(sheet()->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    // Waits until the sheet no longer exists in the window, not just until it is hidden, before
    // the target folder is examined.
    ASSERT_TRUE(waitUntil([&] { return !sheet(); }));
    EXPECT_TRUE(prompts->finished.isEmpty()); // a stop is neither success nor failure
    // Nothing half-written is left under the archive's name.
    EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

} // namespace
