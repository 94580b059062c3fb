// The main page's compression and the steps after an extraction, driven through the real
// window, the real compression sheet and the real archive library.
#include "app/Common/Operations/QNOperationQueueManager.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/Controls/HUDNSView.h"
#include "app/Preview/SecureExtractViewController.h"
#include "app/Promotion/RatingViewController.h"
#include "app/Promotion/ReferIOSViewController.h"
#include "app/Prompts/ConfirmCompressionViewController.h"
#include "app/Prompts/PasswordInputViewController.h"
#include "app/ViewControllers/AppDelegate.h"
#include "app/ViewControllers/MainPage/FileTableView.h"
#include "app/ViewControllers/MainPage/QNCompressionWorkflow.h"
#include "app/ViewControllers/MainPage/QNExtractionWorkflow.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNFooterViewController.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "app/ViewControllers/MainWindowController.h"
#include "platform/core/UsageReports.h"
#include "platform/widgets/Popover.h"
#include "tests/app/ViewControllers/ViewTestSupport.h"
#include "tests/support/BusPeer.h"
#include "tests/support/FileManagerPeer.h"
#include "tests/support/NotificationServerPeer.h"
#include "tests/support/TestSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

// Readable failures.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using viewtest::makeFile;
using viewtest::toastTexts;

// Gives the fully encoded form in which the file manager peer's shown() entries are compared.
QString uri(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A file that cannot be opened reads as empty, so comparing with non-empty content also proves
// that the file is still there.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the zip program makes of an archive: its entry names when it tests sound.
std::optional<QStringList> zipEntries(const QString& archive) {
    // The first run checks the stored data against its checksums. An archive that is damaged,
    // missing or too slow to test gives nullopt, which equals no list of names.
    QProcess test;
    test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive});
    if (!test.waitForFinished(10000) || test.exitCode() != 0)
        return std::nullopt;
    // The second run prints one entry name per line, folders with a trailing slash.
    QProcess list;
    list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    if (!list.waitForFinished(10000) || list.exitCode() != 0)
        return std::nullopt;
    QStringList names =
        QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted so that expectations do not depend on the order in which entries were written.
    names.sort();
    return names;
}

// Looks through the whole application because a sheet need not be a child of the page. A hidden
// widget of the same name is passed over, and null means not shown at the moment, so tests poll
// this until the widget appears.
template <typename T>
T* shownWidget(const QString& name) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            if (auto* found = qobject_cast<T*>(widget))
                return found;
    }
    return nullptr;
}

// Reads the whole report file again on each call and gives the known event names in file order.
// Events from earlier tests are included, hence the usageBefore offset in the fixture.
QStringList usageEventsSoFar() {
    QStringList names;
    for (const QByteArray& line : contentOf(platform::UsageReports::filePath()).split('\n')) {
        const QString text = QString::fromUtf8(line);
        for (const QString& name : {QStringLiteral("Archive_Failed"), QStringLiteral("Extract_Success"),
                                    QStringLiteral("Extract_Failed")}) {
            // The quotes are part of the match, so a longer name that merely contains this one is
            // not counted.
            if (text.contains(QLatin1Char('"') + name + QLatin1Char('"')))
                names << name;
        }
    }
    return names;
}

// Holds the queue's only place until released, so that what is queued after it waits.
class BlockingOperation : public platform::Operation {
public:
    // Atomic because the test's thread sets it while the thread running the operation reads it.
    std::atomic<bool> released{false};
    void main() override {
        while (!released)
            QThread::msleep(5);
    }
};

class MainPageWorkflowTest : public viewtest::MainWindowFixture {
protected:
    // The file manager is served and the reports started before openWindow, so the page finds both
    // in place from its first moment.
    void SetUp() override {
        m_fileManager = new FileManagerPeer;
        m_peer.serve(m_fileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                     QStringLiteral("org.freedesktop.FileManager1"));
        platform::UsageReports::start(QStringLiteral("tester"), QStringLiteral("SE"));
        QNDefaults::set(false, QStringLiteral("autoExitOnTaskCompletion"));
        // The report file can already hold events from earlier tests. Counting them here, before
        // the window opens, lets usageEvents() cut them off.
        usageBefore = int(usageEventsSoFar().size());
        folder = TestSession::instance().makeFolder(QStringLiteral("files"));
        openWindow();
    }
    // Puts a counter in place of the download monitor's start. A test can then check that each
    // compression gives the monitor back exactly once, even one that failed or never ran.
    void windowOpened() override {
        page->compression()->startDownloadMonitorIfNeeded = [this] { ++restarts; };
    }

    // Returns the whole list, not just the rows added, so a second call in the same test also
    // contains the earlier rows. The zero wait lets events already posted run before the caller
    // uses the table.
    QList<QNFile> listed(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        list->appendFiles(urls);
        QTest::qWait(0);
        return list->files();
    }
    // The events this test sent.
    QStringList usageEvents() const { return usageEventsSoFar().mid(usageBefore); }
    // Also true when nothing has been compressed yet, so it is worth waiting for only after
    // compress() has been called.
    bool compressionsEnded() const { return page->compression()->unfinishedPaths().isEmpty(); }

    BusPeer m_peer;
    FileManagerPeer* m_fileManager = nullptr;
    QString folder;
    int restarts = 0;
    int usageBefore = 0;
};

// Follows one compression from the selection through the footer button and the sheet to the
// finished archive, then checks the setting, the file manager and the monitor it leaves behind.
TEST_F(MainPageWorkflowTest, CompressingTheSelectedFilesThroughTheSheetMakesTheArchiveOfTheRow) {
    makeFile(folder, QStringLiteral("a.txt"), "first");
    makeFile(folder, QStringLiteral("sub/b.txt"), "second");
    listed({folder + QStringLiteral("/a.txt"), folder + QStringLiteral("/sub")});
    QNBookMarkCacher::shared().store({QUrl::fromLocalFile(folder)});
    table->selectAll();
    QTest::mouseClick(footer->findChild<QAbstractButton*>(QStringLiteral("compressButton")), Qt::LeftButton);

    // Assigned inside the wait below, which both polls for the sheet and keeps the pointer once it
    // is visible.
    ConfirmCompressionViewController* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return (sheet = shownWidget<ConfirmCompressionViewController>(
                    QStringLiteral("ConfirmCompressionViewController"))) != nullptr;
    }));
    // Read while the sheet is still open, because the row, the archive and the file manager are
    // compared with it after the sheet has been confirmed.
    const QString savePath = sheet->savePath();
    EXPECT_EQ(QFileInfo(savePath).path(), folder);
    sheet->findChild<QSlider*>(QStringLiteral("compressLevelSlider"))->setValue(7);
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("compressBtn")), Qt::LeftButton);

    // The sources hold rows 0 and 1, so the compression adds row 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->files().size() == 3; }));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->files()[2].actionStatus == QNFileActionStatus::compressingDone; }, 20000));
    const QNFile done = list->files()[2];
    // On success the row changes its nature: the temporary archive object is gone and the file
    // object now points to the archive instead of a source.
    EXPECT_FALSE(done.tmpArchiveObject.has_value());
    EXPECT_EQ(done.fileObject->path(), savePath);
    EXPECT_EQ(done.progress, 100);
    EXPECT_EQ(zipEntries(savePath),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("sub/"), QStringLiteral("sub/b.txt")}));
    // The level chosen with the slider is kept as the setting for later.
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("CompressionLevel"), 0), 7);
    // The request to the file manager travels over the bus and can arrive after the row is done,
    // so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_fileManager->shown() == QStringList{uri(savePath)}; }));
    EXPECT_EQ(restarts, 1);
}

// Two jobs are given the same target while neither has written anything, so the disk alone cannot
// tell the second that the name is taken. The test also covers the Trash command on a row whose
// job is still waiting.
TEST_F(MainPageWorkflowTest, QueuedCompressionsOfOneNameWriteTheirOwnArchivesAndTheirRowsTrashNothing) {
    QNDefaults::set(false, QStringLiteral("OpenTargetCompressFolder"));
    const QString source = makeFile(folder, QStringLiteral("keep.txt"), "precious");
    const QList<QNFile> files = listed({source});
    auto& queue = page->operationQueueManager().actionQueue();
    // With one place, held by the blocker, both compressions are sure to stay pending until the
    // test releases it. The blocker has to be queued before them.
    queue.setMaxConcurrentOperationCount(1);
    auto blocker = std::make_shared<BlockingOperation>();
    queue.addOperation(blocker);

    const QString proposed = folder + QStringLiteral("/Same.zip");
    // Both calls propose Same.zip. The first gets it, and the second must move on to "Same 2.zip"
    // although no Same.zip exists yet.
    page->compression()->compress(files, proposed, QString());
    page->compression()->compress(files, proposed, QString());
    // Asserted because the next lines read rows 1 and 2 and dereference their archive objects.
    ASSERT_EQ(list->files().size(), 3);
    const QString first = list->files()[1].tmpArchiveObject->path;
    const QString second = list->files()[2].tmpArchiveObject->path;
    EXPECT_EQ(first, proposed);
    EXPECT_EQ(second, folder + QStringLiteral("/Same 2.zip"));
    EXPECT_EQ(list->files()[2].actionStatus, QNFileActionStatus::pending);

    // The pending row shows the source's file object: moving "it" to the Trash must not touch
    // the source.
    QTest::qWait(0);
    // Asking for the menu at the centre of row 2 makes that row the target. The menu is then
    // hidden and the action triggered directly, so no popup stays open during the checks.
    Q_EMIT table->customContextMenuRequested(table->visualRect(table->model()->index(2, 0)).center());
    list->findChild<QMenu*>(QStringLiteral("contextualMenu"))->hide();
    list->findChild<QAction*>(QStringLiteral("contextualMenuDeleteOrignalFile"))->trigger();
    EXPECT_EQ(contentOf(source), "precious");
    EXPECT_EQ(list->files().size(), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return toastTexts(list) ==
               QStringList{QStringLiteral("A file that is being compressed cannot be removed.")};
    }));

    // Until this is set the queue cannot move on, so the wait below would run into its limit.
    blocker->released = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return compressionsEnded(); }, 20000));
    EXPECT_EQ(list->files()[1].actionStatus, QNFileActionStatus::compressingDone);
    EXPECT_EQ(list->files()[2].actionStatus, QNFileActionStatus::compressingDone);
    EXPECT_EQ(zipEntries(first), QStringList{QStringLiteral("keep.txt")});
    EXPECT_EQ(zipEntries(second), QStringList{QStringLiteral("keep.txt")});
    // One restart for each compression.
    EXPECT_EQ(restarts, 2);
    // Both archives are finished by now, and with OpenTargetCompressFolder off neither may be
    // shown.
    EXPECT_TRUE(m_fileManager->shown().isEmpty());
}

// Covers three removals: a waiting extraction, a waiting compression and a running extraction that
// is asking for a password. A fourth job, last.zip, is left to run to its end, which shows that
// the queue goes on and gives the settings for notices and deletion something to act on.
TEST_F(MainPageWorkflowTest, ARemovedRowStopsItsJobSoNothingIsWrittenSaidOrDeleted) {
    auto* server = new NotificationServerPeer;
    m_peer.serve(server, NotificationServerPeer::path, NotificationServerPeer::service);
    QNDefaults::set(true, QStringLiteral("SendNotification"));
    // With deletion on, an archive that was wrongly treated as extracted would vanish from the
    // folder. Only last.zip may do so.
    QNDefaults::set(true, QStringLiteral("DeleteArchiveFile"));
    QNDefaults::set(false, QStringLiteral("OpenTargetExtractFolder"));
    QNDefaults::set(false, QStringLiteral("OpenTargetCompressFolder"));
    page->operationQueueManager().actionQueue().setMaxConcurrentOperationCount(1);
    // Makes a text file, zips it and removes the text again. A .txt of that name found later can
    // therefore only have come out of the archive.
    auto archive = [&](const QString& name, const QStringList& options) -> QString {
        makeFile(folder, name + QStringLiteral(".txt"), name.toUtf8());
        QProcess zip;
        zip.setWorkingDirectory(folder);
        zip.start(QStringLiteral("zip"),
                  QStringList{QStringLiteral("-q")} + options +
                      QStringList{name + QStringLiteral(".zip"), name + QStringLiteral(".txt")});
        EXPECT_TRUE(zip.waitForFinished(10000) && zip.exitCode() == 0);
        QFile::remove(folder + QLatin1Char('/') + name + QStringLiteral(".txt"));
        return folder + QLatin1Char('/') + name + QStringLiteral(".zip");
    };
    // The locked archive's job holds the queue's one place while its password sheet is open.
    const QString locked = archive(QStringLiteral("locked"), {QStringLiteral("-P"), QStringLiteral("pw")});
    const QString waiting = archive(QStringLiteral("waiting"), {});
    const QString last = archive(QStringLiteral("last"), {});
    const QString source = makeFile(folder, QStringLiteral("source.txt"), "source");
    // Kept as bytes, so the final check notices a changed archive as well as a missing one.
    const QMap<QString, QByteArray> before{{locked, contentOf(locked)}, {waiting, contentOf(waiting)}};
    const QList<QNFile> files = listed({locked, waiting, last, source});
    // The first three rows are the archives. Row 3, source.txt, is left for the compression below.
    page->extraction()->extractTargetFiles(files.mid(0, 3));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return shownWidget<PasswordInputViewController>(QStringLiteral("PasswordInputViewController")) !=
                   nullptr;
        },
        20000));
    ASSERT_EQ(list->files()[0].actionStatus, QNFileActionStatus::extractionParsing);
    ASSERT_EQ(list->files()[1].actionStatus, QNFileActionStatus::pending);
    // The new row is number 4, and its job waits behind the extractions in the single place.
    page->compression()->compress({files[3]}, folder + QStringLiteral("/New.zip"), QString());
    ASSERT_EQ(list->files().size(), 5);
    ASSERT_EQ(list->files()[4].actionStatus, QNFileActionStatus::pending);

    // The waiting extraction and the waiting compression, then the job that asks.
    table->clearSelection();
    // Both rows are selected together so that one key press removes them. Removing them one by one
    // would shift the row numbers in between.
    for (int row : {1, 4})
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(table, Qt::Key_Delete);
    // The locked archive is still row 0, as the rows removed lay below it. When it goes too,
    // last.zip moves up to row 0 and source.txt to row 1.
    table->selectRow(0);
    QTest::keyClick(table, Qt::Key_Delete);
    ASSERT_EQ(list->files().size(), 2);

    // All three conditions are needed: the queue is empty, the compression is off the books and
    // last.zip, now row 0, has been extracted.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return page->operationQueueManager().actionQueue().operationCount() == 0 && compressionsEnded() &&
                   list->files()[0].actionStatus == QNFileActionStatus::extractingDone;
        },
        20000));
    // The checks below are about things that must not happen, which cannot be waited for. The
    // pause gives a late sheet, file or notice time to show itself.
    QTest::qWait(300);
    EXPECT_EQ(shownWidget<PasswordInputViewController>(QStringLiteral("PasswordInputViewController")),
              nullptr);
    // Only the last archive was extracted, and only it was deleted and announced.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("last.txt"), QStringLiteral("locked.zip"),
                           QStringLiteral("source.txt"), QStringLiteral("waiting.zip")}));
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(contentOf(it.key()), it.value()) << it.key().toStdString();
    // Exactly one notice, and asserted because its text is read next.
    ASSERT_EQ(server->shown().size(), 1);
    EXPECT_TRUE(server->shown()[0].body.endsWith(QStringLiteral("last.txt")))
        << server->shown()[0].body.toStdString();
    // The paused download monitor starts again though the compression never ran.
    EXPECT_EQ(restarts, 1);
}

// A failed compression must undo its own row, say so once, report one failure and still start the
// monitor again. The second half covers input without any files, which must be refused before a
// row or job exists.
TEST_F(MainPageWorkflowTest, AnArchiveThatCannotBeWrittenRemovesItsRowAndLeavesTheSourcesAlone) {
    const QString source = makeFile(folder, QStringLiteral("data.txt"), "unchanged");
    const QList<QNFile> files = listed({source});
    // Nothing can be made below a plain file, whoever runs the test.
    page->compression()->compress(files, source + QStringLiteral("/Out.zip"), QString());
    // The row appears as soon as the compression is queued. It goes away only when the job fails,
    // which the waits below follow.
    ASSERT_EQ(list->files().size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return compressionsEnded(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->files().size() == 1; }));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return toastTexts(page) == QStringList{QStringLiteral("The archive could not be created.")};
    }));
    EXPECT_EQ(contentOf(source), "unchanged");
    // The listing also shows that no partial archive was left beside the source.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"data.txt"});
    EXPECT_EQ(usageEvents(), QStringList{QStringLiteral("Archive_Failed")});
    EXPECT_EQ(restarts, 1);

    // Only empty folders: nothing to compress, no row, no job.
    QDir(folder).mkpath(QStringLiteral("e1"));
    QDir(folder).mkpath(QStringLiteral("e2"));
    // The list is now data.txt, e1 and e2, and mid(1) drops data.txt so that only the empty
    // folders are compressed.
    const QList<QNFile> empty =
        listed({folder + QStringLiteral("/e1"), folder + QStringLiteral("/e2")}).mid(1);
    page->compression()->compressionOptionsConfirmed(
        CompressionOptions{.savePath = folder + QStringLiteral("/Empty.zip")}, empty);
    // Three rows are data.txt and the two folders, so no row was added for an archive.
    EXPECT_EQ(list->files().size(), 3);
    EXPECT_TRUE(compressionsEnded());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return toastTexts(page) == QStringList{QStringLiteral("The folder is empty.")}; }));
}

// Runs the same extraction twice in one window, with the check for programs on and then off. The
// list and the peers keep their contents between the rounds, which is why rows and results are
// looked up afresh each time.
TEST_F(MainPageWorkflowTest, AnExtractedProgramIsReviewedOrTheResultRevealed) {
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check ? "check on" : "check off");
        QNDefaults::set(check, QStringLiteral("CheckSuspiciousFile"));
        // Each round has its own folder, so the second cannot meet the archive or the results of
        // the first.
        const QString here =
            TestSession::instance().makeFolder(check ? QStringLiteral("on") : QStringLiteral("off"));
        makeFile(here, QStringLiteral("content/photo.jpg"), "jpeg");
        makeFile(here, QStringLiteral("content/setup.exe"), "MZ");
        QProcess zip;
        zip.setWorkingDirectory(here + QStringLiteral("/content"));
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), here + QStringLiteral("/bundle.zip"),
                                          QStringLiteral("photo.jpg"), QStringLiteral("setup.exe")});
        ASSERT_TRUE(zip.waitForFinished(10000));
        // Taken before the archive is added: listed() returns every row, so the old size is the
        // index of the new one, 0 in the first round and 1 in the second.
        const int row = int(list->files().size());
        const QList<QNFile> files = listed({here + QStringLiteral("/bundle.zip")});
        page->extraction()->extractTargetFiles({files[row]});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return list->files()[row].actionStatus == QNFileActionStatus::extractingDone; }, 20000));
        const QString result = *list->files()[row].resultPath;
        // Uses contains because the peer may still hold the result of the first round.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_fileManager->shown().contains(uri(result)); }));
        // Looked up after the result has been shown, so that finding no review in the second round
        // is not just a matter of looking too early.
        auto* review =
            shownWidget<SecureExtractViewController>(QStringLiteral("SecureUnarchiveViewController"));
        if (check) {
            ASSERT_NE(review, nullptr);
            auto* entries = review->findChild<QTableView*>(QStringLiteral("tableview"));
            // One row for two extracted files: setup.exe is listed and photo.jpg is not.
            ASSERT_EQ(entries->model()->rowCount(), 1);
            EXPECT_EQ(entries->model()->index(0, 1).data().toString(), QStringLiteral("setup.exe"));
            // Closed so that the next round, which expects no visible review, does not find this
            // one.
            review->close();
        } else {
            EXPECT_EQ(review, nullptr);
        }
    }
    EXPECT_EQ(usageEvents(),
              (QStringList{QStringLiteral("Extract_Success"), QStringLiteral("Extract_Success")}));
    // Each run ended with an empty queue and was counted.
    ASSERT_TRUE(page->extraction()->waitForDiskWrites(std::chrono::seconds(10)));
    // The counter is read only after the pending disk writes have ended. Two runs of one archive
    // each give 2.
    EXPECT_EQ(QNDefaults::integer(QStringLiteral("unarchiveCounter"), 0), 2);
}

// The peer takes the notification call but leaves it without an answer. Neither the row's final
// status nor the window's handling of keys may depend on that answer.
TEST_F(MainPageWorkflowTest, AHungNotificationServerHoldsUpNeitherTheJobsEndNorTheWindow) {
    auto* silent = new SilentNotificationServerPeer;
    m_peer.serve(silent, NotificationServerPeer::path, NotificationServerPeer::service);
    QNDefaults::set(true, QStringLiteral("SendNotification"));
    QNDefaults::set(false, QStringLiteral("OpenTargetExtractFolder"));
    makeFile(folder, QStringLiteral("a.txt"), "first");
    QProcess zip;
    zip.setWorkingDirectory(folder);
    zip.start(QStringLiteral("zip"),
              {QStringLiteral("-q"), QStringLiteral("a.zip"), QStringLiteral("a.txt")});
    ASSERT_TRUE(zip.waitForFinished(10000));
    // The text file is listed as well so that there is a second row for the Down key to reach.
    const QList<QNFile> files =
        listed({folder + QStringLiteral("/a.zip"), folder + QStringLiteral("/a.txt")});
    page->extraction()->extractTargetFiles({files[0]});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->files()[0].actionStatus == QNFileActionStatus::extractingDone; }, 20000));
    // The end of the job has asked the server, which keeps it waiting; meanwhile the window reads
    // its keys.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent->calls() > 0; }, 5000));
    table->setFocus();
    // Starting from row 0, the key must arrive at row 1. A window blocked on the server's answer
    // would not get that far.
    table->selectRow(0);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);
    // The job is not asking again while its first call is open.
    EXPECT_EQ(silent->calls(), 1) << "still waiting for its first answer";
}

// Ends the application in the middle of writing an archive and expects the folder to look as it
// did before the job.
TEST_F(MainPageWorkflowTest, TheEndOfTheRunStopsACompressionAndLeavesNoPartOfIt) {
    // Random bytes hardly compress, and 80 MB of them at level 9 keep the job busy long enough to
    // be caught half way. The fixed seed gives the same data on each run.
    QByteArray noise(80'000'000, Qt::Uninitialized);
    // The count is in 32-bit words: 80,000,000 / 4 = 20,000,000, which fills the buffer exactly.
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString source = makeFile(folder, QStringLiteral("noise.bin"), noise);
    QNDefaults::set(9, QStringLiteral("CompressionLevel"));
    const QList<QNFile> files = listed({source});
    page->compression()->compress(files, folder + QStringLiteral("/Noise.zip"), QString());
    // Includes hidden entries, so a partial file whose name starts with a dot is seen too.
    auto entries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries().size() > 1; }, 20000));
    // The partial file must be there at this moment. Had the job already finished, stopping it
    // would prove nothing.
    ASSERT_TRUE(entries().filter(QStringLiteral(".braxen-part-")).size() == 1) << "not half way";

    // The checks below do not wait, so this call has to return with the job stopped and its
    // partial file already removed.
    delegate->applicationWillTerminate();
    EXPECT_EQ(page->operationQueueManager().actionQueue().operationCount(), 0);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("noise.bin")});
    EXPECT_EQ(contentOf(source), noise);
}

// The count is looked at when a page opens, so each round sets it while no window exists and then
// opens a new one.
TEST_F(MainPageWorkflowTest, TheRatingPromptShowsWhenThePageOpensOnceItIsDue) {
    // The values on either side of the limit: 2 must not prompt, 3 must.
    for (const int counted : {2, 3}) {
        SCOPED_TRACE(counted);
        // Destroys the old window first, so the prompt searched for below belongs to the new page.
        delegate.reset();
        QNDefaults::set(counted, QStringLiteral("unarchiveCounter"));
        openWindow();
        int supportPages = 0;
        page->openSupportPage = [&] { ++supportPages; };
        // Time for the prompt to appear. In the round with 2 it makes the absence mean something.
        QTest::qWait(50);
        auto* prompt = page->findChild<RatingViewController*>(QStringLiteral("RatingViewController"));
        // Below the limit the prompt may be missing altogether or exist unseen; both count as not
        // shown.
        if (counted < 3) {
            EXPECT_TRUE(prompt == nullptr || !prompt->isVisible());
            continue;
        }
        ASSERT_TRUE(prompt && prompt->isVisible());
        // Showing the prompt is itself recorded, before any button in it is pressed.
        EXPECT_EQ(QNDefaults::integer(QStringLiteral("already_asked"), 0), 1);
        QTest::mouseClick(prompt->findChild<QAbstractButton*>(QStringLiteral("btnFeedback")), Qt::LeftButton);
        EXPECT_EQ(supportPages, 1);
    }
}

// Covers the popover's whole life: opened by the button, opened again with the same content, then
// closed for good together with its button by the check box.
TEST_F(MainPageWorkflowTest, TheReferButtonShowsOnePopoverUntilThePhoneApplicationIsInstalled) {
    auto* button = footer->findChild<QAbstractButton*>(QStringLiteral("referIOSButton"));
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    platform::Popover* popover = footer->referIOSPopover();
    ASSERT_TRUE(popover && popover->isVisible());
    // Kept to compare after the second click, which must show this same object again and not build
    // another.
    QWidget* content = popover->content();
    ASSERT_NE(qobject_cast<ReferIOSViewController*>(content), nullptr);
    popover->hide();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->content(), content);

    content->findChild<QCheckBox*>(QStringLiteral("alreadyInstall"))->click();
    // The button's disappearance is waited for. The popover must be gone by then, and the setting
    // stored.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isVisible(); }));
    EXPECT_FALSE(popover->isVisible());
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("alreadyInstalliPhone"), false));
}

} // namespace
