// The main window driven by object name: toolbar, file list, cells, footer, drops, keys and the
// requests that reach the page from outside.
#include "app/Common/Operations/QNAsyncExtractionOperation.h"
#include "app/Common/Operations/QNOperationQueueManager.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Shared/AppGroupDefaults.h"
#include "app/Common/Shared/GlobalVariables.h"
#include "app/Common/Shared/MessageChannel.h"
#include "app/Common/Shared/WormMessage.h"
#include "app/Controls/HUDNSView.h"
#include "app/Controls/MouseHoverSensitiveButton.h"
#include "app/Controls/QNCancellableProgressView.h"
#include "app/Preview/ArchivePreviewWindowController.h"
#include "app/Promotion/VideoPromoteBanner.h"
#include "app/ViewControllers/AppDelegate.h"
#include "app/ViewControllers/MainPage/FileListModel.h"
#include "app/ViewControllers/MainPage/FileTableView.h"
#include "app/ViewControllers/MainPage/QNActionCell.h"
#include "app/ViewControllers/MainPage/QNExtractionWorkflow.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNFooterViewController.h"
#include "app/ViewControllers/MainPage/QNFrameworkAnswers.h"
#include "app/ViewControllers/MainPage/QNIncomingRequests.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "app/ViewControllers/MainWindowController.h"
#include "app/ViewControllers/Preferences/PreferenceWindowController.h"
#include "archive/QNLAWrapper.h"
#include "platform/core/Identifiers.h"
#include "platform/core/SingleInstance.h"
#include "platform/widgets/QuickLookPanel.h"
#include "tests/app/ViewControllers/ViewTestSupport.h"
#include "tests/support/Keyboard.h"
#include "tests/support/TestSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

namespace {

using viewtest::makeFile;
using viewtest::toastTexts;

// A real zip archive, made by the zip program.
QString makeZip(const QString& folder, const QString& name) {
    // The one entry is named after the archive: for photos.zip the text file photos.zip.txt is
    // packed, and it stays in the folder beside the archive.
    const QString source = makeFile(folder, name + QStringLiteral(".txt"));
    const QString path = folder + QLatin1Char('/') + name;
    QProcess zip;
    // Running inside the folder and passing the bare file name keeps folder names out of the
    // archive, so the entry sits at its top level.
    zip.setWorkingDirectory(folder);
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), path, QFileInfo(source).fileName()});
    // These are EXPECT checks because ASSERT can only be used in a function returning void. If zip
    // cannot be started or takes over ten seconds the test is marked as failed, yet the path is
    // still returned.
    EXPECT_TRUE(zip.waitForFinished(10000));
    EXPECT_TRUE(QFileInfo::exists(path));
    return path;
}

// Keeps the order and does not look at the disk, so a path that does not exist becomes a URL like
// the others. The drop test relies on that.
QList<QUrl> urls(const QStringList& paths) {
    QList<QUrl> result;
    for (const QString& path : paths)
        result.append(QUrl::fromLocalFile(path));
    return result;
}

// Answers the first visible preview window, or null while there is none. The tests call it again
// and again inside qWaitFor, because the window appears some time after the request that asks for
// it.
ArchivePreviewWindowController* shownPreviewWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<ArchivePreviewWindowController*>(top);
            preview && preview->isVisible())
            return preview;
    }
    return nullptr;
}

// Lets the event loop run for the given time. The two further passes give a turn to work that the
// handlers of the earlier passes queued themselves, such as a selection or a toast that follows a
// change of the list.
void settle(int ms = 0) {
    QTest::qWait(ms);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Opens a main window for each test and puts recorders in place of the two workflows, so a test
// can check which rows are sent without an archive job being run. Tests that need the real
// extraction set extractionWorkflow again themselves. The window, page, list, table, footer and
// delegate are inherited from the base fixture.
class MainWindowTest : public viewtest::MainWindowFixture {
protected:
    void SetUp() override {
        folder = TestSession::instance().makeFolder(QStringLiteral("files"));
        openWindow();
    }
    // The recorders append and do not replace, so work that is performed twice shows up as a
    // doubled count. They belong to this one page: a test that builds a new delegate has to set
    // them again on the new page.
    void windowOpened() override {
        page->extractionWorkflow = [this](const QList<QNFile>& files) { extracted.append(files); };
        page->compressionWorkflow = [this](const QList<QNFile>& files) { compressed.append(files); };
    }

    // Names in row order, so a comparison with a list checks the order of the rows as well as
    // their presence.
    QStringList listedNames() const {
        QStringList names;
        for (const QNFile& file : list->files())
            names.append(file.fileObject->name());
        return names;
    }

    // Plays a whole drop on the middle of the table: first the enter event, then the drop itself.
    // Both go to the viewport, which is the widget of an item view that receives them. sendEvent
    // returns only after the event is handled, so the data and the events can live on the stack.
    void drop(const QList<QUrl>& dropped) {
        QMimeData data;
        data.setUrls(dropped);
        const QPoint at = table->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &enter);
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &dropEvent);
        settle();
    }

    QString folder;
    // What the recorders were handed since the test began or since the test last cleared the list.
    QList<QNFile> extracted;
    QList<QNFile> compressed;
};

TEST_F(MainWindowTest, ToolbarButtonsCarryTheirTitlesAndFitThem) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Braxen"));
    const char* names[] = {"addFileButton",  "deleteFileButton", "tipsButton",    "moreToolsButton",
                           "feedbackButton", "passwordButton",   "settingsButton"};
    for (const char* name : names) {
        auto* button = window->findChild<MouseHoverSensitiveButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->buttonTitle().isEmpty()) << name;
        // Being non-empty is not enough: a title that contains the controller's class name fails
        // too.
        EXPECT_FALSE(button->buttonTitle().contains(QLatin1String("MainWindowController"))) << name;
        EXPECT_EQ(button->height(), 45) << name;
        // Two lower bounds hold together. A title 40 pixels wide still needs a button of 68, and
        // one 90 pixels wide needs at least 90.
        EXPECT_GE(button->width(), 68) << name;
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->buttonTitle())) << name;
    }
    const QStringList headings{QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"),
                               QStringLiteral("Location"), QStringLiteral("Status")};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(table->model()->headerData(column, Qt::Horizontal).toString(), headings[column]);
    // The drop target is shown while the list is empty; the next test checks that it goes once
    // there are rows.
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("dropTargetButton"))->isVisible());
}

TEST_F(MainWindowTest, DroppedFilesBecomeRowsAndAFileAddedAgainIsReset) {
    const QString archive = makeZip(folder, QStringLiteral("photos.zip"));
    const QString text = makeFile(folder, QStringLiteral("<b>notes<b>.txt"));
    // A folder, not an archive, in spite of its suffix. The two ways of adding treat it
    // differently, as the checks below show.
    QDir(folder).mkdir(QStringLiteral("album.zip"));
    const QString missing = folder + QStringLiteral("/gone.txt");

    // Four paths go in and three rows come out: gone.txt was not created, and a path with nothing
    // behind it gets no row.
    drop(urls({archive, text, missing, folder + QStringLiteral("/album.zip")}));
    ASSERT_EQ(listedNames(), (QStringList{QStringLiteral("photos.zip"), QStringLiteral("<b>notes<b>.txt"),
                                          QStringLiteral("album.zip")}));
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("dropTargetButton"))->isVisible());
    // Dropped rows come through appendFiles: a folder with an archive's name can be previewed.
    EXPECT_EQ(list->files()[0].actionStatus, QNFileActionStatus::readyToPreview);
    EXPECT_EQ(list->files()[1].actionStatus, QNFileActionStatus::new_);
    EXPECT_EQ(list->files()[2].actionStatus, QNFileActionStatus::readyToPreview);
    // Newly added rows are selected. Tests that need an empty selection therefore clear it after
    // adding.
    EXPECT_EQ(list->selectedRows(), (QList<int>{0, 1, 2}));
    // Names are shown as they stand.
    EXPECT_EQ(table->model()->index(1, 0).data().toString(), QStringLiteral("<b>notes<b>.txt"));
    // A folder has no size of its own to show, so its cell holds two dashes.
    EXPECT_EQ(table->model()->index(2, 1).data().toString(), QStringLiteral("--"));

    // Stands in for a finished extraction. The record is a copy, so the change reaches the row
    // only through updateFile.
    QNFile done = list->files()[0];
    done.actionStatus = QNFileActionStatus::extractingDone;
    done.resultPath = folder;
    list->updateFile(0, done);
    // Empties the selection, so that what is selected at the end comes from the calls below and
    // not from the drop.
    table->clearSelection();

    // Adding the same path resets that row; addFiles answers it, appendFiles does not.
    EXPECT_TRUE(list->appendFiles(urls({archive})).isEmpty());
    // Still three rows: a path already listed is not given a second one.
    EXPECT_EQ(list->files().size(), 3);
    EXPECT_EQ(list->files()[0].actionStatus, QNFileActionStatus::readyToPreview);
    // The reset has to drop the result as well as the status, or the row would go on pointing at
    // the folder of the earlier extraction.
    EXPECT_FALSE(list->files()[0].resultPath.has_value());
    // The answer holds row numbers, not a count: photos.zip is in row 0 and album.zip in row 2,
    // and both were listed before.
    EXPECT_EQ(list->addFiles(urls({archive, folder + QStringLiteral("/album.zip")})), (QList<int>{0, 2}));
    // addFiles takes a folder for a folder, whatever its name.
    EXPECT_EQ(list->files()[2].actionStatus, QNFileActionStatus::new_);
    settle();
    // The selection ends up as exactly the rows that addFiles answered, leaving out row 1. It is
    // read after the event loop has run.
    EXPECT_EQ(list->selectedRows(), (QList<int>{0, 2}));
}

TEST_F(MainWindowTest, ADragWithoutFilesIsRefused) {
    QMimeData data;
    data.setText(QStringLiteral("just text"));
    // The data does carry a URL, but one that is no local file. Checking only that there are URLs
    // would let this drag in.
    data.setUrls({QUrl(QStringLiteral("https://example.invalid/a.zip"))});
    const QPoint at = table->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(MainWindowTest, TheActionsCellShowsOneViewPerStatus) {
    const QString archive = makeZip(folder, QStringLiteral("cell.zip"));
    list->appendFiles(urls({archive}));
    settle();
    // One state of a row and what its cell must show for it.
    struct Case {
        QNFileActionStatus status;
        double progress;
        const char* visible; // nullptr: none
        // The main text of the progress view. A null here skips the checks of the text and of the
        // cancel button for that case.
        const char* primary;
        bool cancel;
    };
    // The progress is shown as a percentage with one decimal, so 0.4567 becomes 45.7%. A negative
    // value means that no share is known and gives a text without a number, while 0 is a real
    // value and gives 0.0%. The cancel button appears for the extracting case and for none of the
    // compressing ones.
    const Case cases[] = {
        {QNFileActionStatus::new_, 0, nullptr, nullptr, false},
        {QNFileActionStatus::pending, 0, "pendingActionButton", nullptr, false},
        {QNFileActionStatus::extractionParsing, 0, "progressActionView", "Reading archive…", false},
        {QNFileActionStatus::extracting, 0.4567, "progressActionView", "45.7%", true},
        {QNFileActionStatus::compressing, -1, "progressActionView", "Compressing…", false},
        {QNFileActionStatus::compressing, 0, "progressActionView", "0.0%", false},
        {QNFileActionStatus::compressing, 0.5, "progressActionView", "50.0%", false},
        {QNFileActionStatus::readyToPreview, 0, "previewArchiveButton", nullptr, false},
        {QNFileActionStatus::extractingDone, 1, "revealExtractedActionButton", nullptr, false},
        {QNFileActionStatus::compressingDone, 1, "revalCompressedArchiveActionButton", nullptr, false},
        {QNFileActionStatus::cancelled, 0, "errorActionButton", nullptr, false},
        {QNFileActionStatus::error, 0, "errorActionButton", nullptr, false},
    };
    const QStringList views{QStringLiteral("progressActionView"),
                            QStringLiteral("previewArchiveButton"),
                            QStringLiteral("revalCompressedArchiveActionButton"),
                            QStringLiteral("revealExtractedActionButton"),
                            QStringLiteral("errorActionButton"),
                            QStringLiteral("pendingActionButton")};
    // The same row goes through all the cases in turn, so each one also checks that the view of
    // the case before it has been hidden again.
    for (const Case& c : cases) {
        QNFile file = list->files()[0];
        file.actionStatus = c.status;
        file.progress = c.progress;
        file.secondaryProgressText = QStringLiteral("3 of 7 items");
        list->updateFile(0, file);
        // The cell is asked for again after each update and not kept from one case to the next.
        QNActionCell* cell = list->actionCell(0);
        ASSERT_NE(cell, nullptr);
        const std::string label = rawValue(c.status).toStdString() + " " + std::to_string(c.progress);
        for (const QString& name : views) {
            auto* view = cell->findChild<QWidget*>(name);
            ASSERT_NE(view, nullptr) << label;
            // With a null in visible the expected value is false for all six names, so a new row
            // must show none of these views.
            EXPECT_EQ(view->isVisible(), c.visible && name == QLatin1String(c.visible))
                << label << " " << name.toStdString();
        }
        auto* progress = cell->findChild<QNCancellableProgressView*>(QStringLiteral("progressActionView"));
        if (c.primary) {
            // The expected texts are UTF-8 because of the ellipsis character; a Latin-1 reading
            // would turn it into three wrong characters.
            EXPECT_EQ(progress->primaryTextField()->text(), QString::fromUtf8(c.primary)) << label;
            EXPECT_EQ(progress->cancelButton()->isVisible(), c.cancel) << label;
        }
        // The item count is set for every case but compared only here, in the state where it is
        // shown beside a running extraction.
        if (c.status == QNFileActionStatus::extracting) {
            EXPECT_EQ(progress->secondaryTextField()->text(), QStringLiteral("3 of 7 items"));
        }
    }
}

TEST_F(MainWindowTest, RemovingKeepsACompressingRowAndCancelsAnExtraction) {
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths.append(makeFile(folder, QStringLiteral("r%1.txt").arg(i)));
    list->appendFiles(urls(paths));
    settle();

    QNFile compressing = list->files()[1];
    compressing.actionStatus = QNFileActionStatus::compressing;
    list->updateFile(1, compressing);
    // Its operation has already left the queue: the row goes all the same.
    QNFile extracting = list->files()[2];
    extracting.actionStatus = QNFileActionStatus::extracting;
    list->updateFile(2, extracting);

    table->selectAll();
    // All four rows are selected when the key is pressed. Rows 0, 2 and 3 go and only row 1, the
    // compressing one, stays: a row that cannot be removed does not hold back the others.
    QTest::keyClick(table, Qt::Key_Delete);
    settle();
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("r1.txt")});
    EXPECT_EQ(toastTexts(list),
              QStringList{QStringLiteral("A file that is being compressed cannot be removed.")});

    // The delete key with nothing selected removes nothing and says nothing.
    table->clearSelection();
    QTest::keyClick(table, Qt::Key_Delete);
    settle();
    EXPECT_EQ(list->files().size(), 1);
}

// Holds the queue's only place until released, so that what is queued after it waits.
class BlockingOperation : public platform::Operation {
public:
    // Atomic because the test's thread sets it while the thread running the operation reads it.
    std::atomic<bool> released{false};
    // Looks at the flag every 5 milliseconds and at nothing else. Cancelling does not end the
    // loop, so a test that queues this must set released or the queue will not run empty.
    void main() override {
        while (!released)
            QThread::msleep(5);
    }
};

TEST_F(MainWindowTest, RemovingAnExtractingRowCancelsItsOperation) {
    const QString path = makeFile(folder, QStringLiteral("x.txt"));
    list->appendFiles(urls({path}));
    QNFile extracting = list->files()[0];
    extracting.actionStatus = QNFileActionStatus::extracting;
    // The row must count as extracting before it is removed, because that is the state whose
    // removal has an operation to cancel.
    list->updateFile(0, extracting);

    auto& queue = page->operationQueueManager().actionQueue();
    // With a single place, taken by the blocker, the extraction queued next stays waiting and
    // cannot finish before the row is removed.
    queue.setMaxConcurrentOperationCount(1);
    auto blocker = std::make_shared<BlockingOperation>();
    queue.addOperation(blocker);
    // Built from the record in the list, so the removal can match the operation to its row.
    auto operation = std::make_shared<QNAsyncExtractionOperation>(
        QNAsyncExtractionOperation::Parameters{.request = {.qnFile = list->files()[0], .desDir = folder}});
    queue.addOperation(operation);

    // The row goes and the operation is cancelled within this call; the checks follow without a
    // turn of the event loop.
    list->removeFiles({list->files()[0]});
    EXPECT_TRUE(list->files().isEmpty());
    EXPECT_TRUE(operation->isCancelled());
    // The checks before this line are EXPECT and not ASSERT, so a failure there still gets here
    // and the blocker is let go.
    blocker->released = true;
    // The queue has to run empty before the test ends. That includes the cancelled operation,
    // which leaves the queue too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue.operationCount() == 0; }, 5000));
}

TEST_F(MainWindowTest, FooterSendsTheSelectedRowsInRowOrderAndWarnsWhenNoneIs) {
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths.append(makeFile(folder, QStringLiteral("s%1.txt").arg(i)));
    list->appendFiles(urls(paths));
    settle();
    // Adding the files has selected them, so the selection is emptied to reach the case with
    // nothing chosen.
    table->clearSelection();

    QTest::mouseClick(footer->findChild<QAbstractButton*>(QStringLiteral("extractButton")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(extracted.isEmpty());
    EXPECT_EQ(toastTexts(page),
              QStringList{QStringLiteral("Nothing is selected. Select at least one file first.")});
    // The warning takes the place of the one still shown.
    QTest::mouseClick(footer->findChild<QAbstractButton*>(QStringLiteral("compressButton")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(compressed.isEmpty());
    // Two clicks have been warned about, yet one text is expected: a second toast beside the first
    // would make this list two long.
    EXPECT_EQ(toastTexts(page),
              QStringList{QStringLiteral("Nothing is selected. Select at least one file first.")});

    auto* selection = table->selectionModel();
    // Selected as 3, 1, 2 on purpose. The workflow must get s1, s2, s3, so the order of the rows
    // counts and not the order of the clicks.
    for (int row : {3, 1, 2})
        selection->select(table->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(footer->findChild<QAbstractButton*>(QStringLiteral("compressButton")), Qt::LeftButton);
    // An ASSERT, since the lines below index into the list and a shorter one would be read past
    // its end.
    ASSERT_EQ(compressed.size(), 3);
    EXPECT_EQ(compressed[0].fileObject->name(), QStringLiteral("s1.txt"));
    EXPECT_EQ(compressed[1].fileObject->name(), QStringLiteral("s2.txt"));
    EXPECT_EQ(compressed[2].fileObject->name(), QStringLiteral("s3.txt"));
}

TEST_F(MainWindowTest, ContextMenuIsDisabledOffTheRowsAndTrashKeepsARowWhoseFileIsGone) {
    const QString path = makeFile(folder, QStringLiteral("doomed.txt"));
    list->appendFiles(urls({path}));
    settle();
    auto* menu = list->findChild<QMenu*>(QStringLiteral("contextualMenu"));
    ASSERT_NE(menu, nullptr);

    // Five pixels above the lower edge of the viewport. With a single row at the top this point
    // lies below all rows.
    const QPoint below(20, table->viewport()->height() - 5);
    // The signal is emitted directly, in place of a right click. The handler returns while the
    // menu is still open, so the actions can be looked at here and the menu is then hidden by
    // hand.
    Q_EMIT table->customContextMenuRequested(below);
    for (QAction* action : menu->actions())
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    menu->hide();

    const QPoint onRow = table->visualRect(table->model()->index(0, 0)).center();
    Q_EMIT table->customContextMenuRequested(onRow);
    for (QAction* action : menu->actions())
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    menu->hide();

    // With the file gone from the disk the move to the Trash must fail. The row is then kept and a
    // toast says so, so that the list does not claim a success.
    QFile::remove(path);
    list->findChild<QAction*>(QStringLiteral("contextualMenuDeleteOrignalFile"))->trigger();
    settle();
    EXPECT_EQ(list->files().size(), 1);
    EXPECT_EQ(toastTexts(list), QStringList{QStringLiteral("The file could not be moved to the Trash.")});

    // Taking a row out of the list does not need its file, so this works although the file is
    // already gone.
    list->findChild<QAction*>(QStringLiteral("contextualMenuRemoveFromList"))->trigger();
    EXPECT_TRUE(list->files().isEmpty());
}

TEST_F(MainWindowTest, AParkedRequestOfTheFileManagerIsPerformedOnceAfterTheWindowShows) {
    // The window opened by the fixture has to go first: the request must be in place before the
    // new page looks for one.
    delegate.reset();
    const QStringList paths{makeFile(folder, QStringLiteral("p1.txt")),
                            makeFile(folder, QStringLiteral("p2.txt")),
                            makeFile(folder, QStringLiteral("p3.txt"))};
    // A parked request has two parts, the files and the action to perform on them. Both are
    // written before the new delegate exists.
    AppGroupDefaults::setRightMouseSelectedUrls(urls(paths));
    AppGroupDefaults::setRightMouseAction(WormMessageAction::archive);

    delegate = std::make_unique<AppDelegate>();
    delegate->showMainWindowAtStart();
    // Only page is pointed at the new window here, so what follows goes through page and the
    // delegate and not through list, table or window.
    page = delegate->mainWindowController()->qnViewController();
    // The recorder has to be in place before the delay is over, because the page hands the files
    // to whatever workflow is set by then.
    page->compressionWorkflow = [this](const QList<QNFile>& files) { compressed.append(files); };
    // A launch to open something clears the key; the page has read it already.
    delegate->applicationDidFinishLaunching({.isDefaultLaunch = false});
    EXPECT_FALSE(AppGroupDefaults::RightMouseSelectedUrls().has_value());

    // The page performs a request only after its settling delay. The extra 200 milliseconds are a
    // margin for a slow machine.
    settle(QNIncomingRequests::settleDelayMs + 200);
    EXPECT_EQ(compressed.size(), 3);
    EXPECT_EQ(page->files().size(), 3);

    compressed.clear();
    // Showing the window again makes the page look for a request once more. An empty record proves
    // that the first one was used up and is not repeated.
    delegate->mainWindowController()->hide();
    delegate->mainWindowController()->show();
    settle(QNIncomingRequests::settleDelayMs + 200);
    EXPECT_TRUE(compressed.isEmpty());
}

TEST_F(MainWindowTest, ARequestParkedWhileLaunchingIsPerformedOnceWhenTheAddressArrives) {
    // The instance must own its name on the session bus before the calls below can be addressed to
    // it.
    platform::SingleInstance instance(platform::Identifiers::application);
    ASSERT_TRUE(instance.claim());
    ASSERT_TRUE(instance.isRegistered());
    delegate->attach(&instance);

    // The page has looked already; the plug-in, finding us not yet launched, parks its request
    // and opens our address.
    const QList<QUrl> parked =
        urls({makeFile(folder, QStringLiteral("l1.txt")), makeFile(folder, QStringLiteral("l2.txt"))});
    AppGroupDefaults::setRightMouseSelectedUrls(parked);
    AppGroupDefaults::setRightMouseAction(WormMessageAction::archive);
    const QString address = QStringLiteral("kelvratuvikvanto://rightmenu");
    // Here the launch carries the application's own address, and the parked files must outlive it.
    // In the test before, a launch of the same kind without any URL cleared them.
    delegate->applicationDidFinishLaunching({.isDefaultLaunch = false, .urls = {QUrl(address)}});
    EXPECT_EQ(AppGroupDefaults::RightMouseSelectedUrls(), parked);
    // Nothing is performed by the launch itself; the request waits for the address to arrive over
    // the bus.
    EXPECT_TRUE(compressed.isEmpty());

    // The address reaches the instance twice, as a second start's and as an activation's would,
    // both before the first is performed.
    const QString peerName = QStringLiteral("plug-in");
    // A connection of its own makes the call arrive as it would from another program, though both
    // ends live in this process.
    QDBusConnection peer = QDBusConnection::connectToBus(QDBusConnection::SessionBus, peerName);
    ASSERT_TRUE(peer.isConnected());
    for (int i = 0; i < 2; ++i) {
        QDBusMessage call = QDBusMessage::createMethodCall(instance.name(), instance.objectPath(),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Open"));
        // Open takes the list of addresses and then a map of platform data, which is left empty.
        // Both arguments are needed to match the method's signature.
        call << QStringList{address} << QVariantMap{};
        // The answer comes from this same thread, so the call must not block. qWaitFor keeps the
        // event loop running while the reply is on its way.
        const QDBusPendingCall pending = peer.asyncCall(call);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 5000));
        EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
    }
    QDBusConnection::disconnectFromBus(peerName);
    // The files are taken out as soon as the address is handled, before the delay is over. The
    // second address thus finds nothing left to perform.
    EXPECT_FALSE(AppGroupDefaults::RightMouseSelectedUrls().has_value());
    settle(QNIncomingRequests::settleDelayMs + 300);
    // Two files were parked and two are recorded. Performing the request for both addresses would
    // have given four.
    EXPECT_EQ(compressed.size(), 2);
    EXPECT_EQ(page->files().size(), 2);
}

TEST_F(MainWindowTest, AMessageOfTheFileManagerExtractsListedAndNewRows) {
    WormMessage::registerArchivedClassName();
    // A request parked meanwhile is not the message's to clear.
    const QList<QUrl> parked = urls({makeFile(folder, QStringLiteral("parked.txt"))});
    AppGroupDefaults::setRightMouseSelectedUrls(parked);
    const QString a = makeZip(folder, QStringLiteral("m1.zip"));
    const QString b = makeZip(folder, QStringLiteral("m2.zip"));
    // One of the two archives is listed beforehand, so the message has to find the row of m1.zip
    // and add a new one for m2.zip.
    list->appendFiles(urls({a}));
    const platform::KeyedObject message =
        std::make_shared<WormMessage>(WormMessageAction::extract, urls({a, b}));
    ASSERT_TRUE(MessageChannel::inApplicationGroup().send(message, GlobalVariables::RightMouseIdentifier));
    // The message is delivered through the event loop, some time after send has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !extracted.isEmpty(); }, 5000));
    ASSERT_EQ(extracted.size(), 2);
    EXPECT_EQ(extracted[0].fileObject->name(), QStringLiteral("m1.zip"));
    EXPECT_EQ(extracted[1].fileObject->name(), QStringLiteral("m2.zip"));
    // Two rows and not three: the archive that was already listed keeps its row.
    EXPECT_EQ(page->files().size(), 2);
    EXPECT_EQ(AppGroupDefaults::RightMouseSelectedUrls(), parked);
}

TEST_F(MainWindowTest, APreviewAskedForByTheFileManagerComesInFrontOfTheMainWindow) {
    WormMessage::registerArchivedClassName();
    const QString archive = makeZip(folder, QStringLiteral("asked.zip"));
    QWidget elsewhere; // the window the person was in, the file manager's as it were
    elsewhere.show();
    elsewhere.activateWindow();
    // The test proves something only if the main window is not the active one at the start, so it
    // waits until the other window really is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &elsewhere; }));
    const platform::KeyedObject message =
        std::make_shared<WormMessage>(WormMessageAction::preview, urls({archive}));
    ASSERT_TRUE(MessageChannel::inApplicationGroup().send(message, GlobalVariables::RightMouseIdentifier));
    ArchivePreviewWindowController* preview = nullptr;
    // The condition also stores the window it finds, so the pointer is set once the wait has
    // succeeded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (preview = shownPreviewWindow()) != nullptr; }, 5000));
    // Leaves time for a late raise of the main window, which would take the front away from the
    // preview after it has appeared.
    settle(100);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), preview) << "the main window was brought over it";
    preview->close();
}

TEST_F(MainWindowTest, ToolbarAddTakesFilesAndFoldersChosenTogether) {
    const QString a = makeFile(folder, QStringLiteral("add1.txt"));
    const QString b = makeFile(folder, QStringLiteral("add2.txt"));
    const QString sub = folder + QStringLiteral("/album");
    ASSERT_TRUE(QDir().mkpath(sub));
    // The click returns with the panel open and does not wait for it to close, so the test can go
    // on to operate the panel.
    window->findChild<MouseHoverSensitiveButton*>(QStringLiteral("addFileButton"))->click();
    settle();
    QFileDialog* panel = delegate->openPanel();
    ASSERT_TRUE(panel->isVisible());
    panel->setDirectory(folder);
    // The name field and the button box are children of Qt's own file dialog and are found by
    // searching it. A native dialog of the platform would have no such widgets.
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QAbstractButton* open = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    ASSERT_TRUE(name && open);
    // As a person selects them in the panel; Open waits until the panel has read the folder.
    name->setText(QStringLiteral("\"add1.txt\" \"album\" \"add2.txt\""));
    ASSERT_TRUE(QTest::qWaitFor([&] { return open->isEnabled(); }));
    open->click();
    settle();
    EXPECT_FALSE(panel->isVisible());
    QStringList paths;
    for (const QNFile& file : list->files())
        paths.append(file.fileObject->path());
    // Both sides are sorted, so the test checks which items were added and leaves their order
    // open.
    paths.sort();
    QStringList expected{a, b, sub};
    expected.sort();
    EXPECT_EQ(paths, expected);
}

TEST_F(MainWindowTest, ReturnOnATypedFolderInAddOpensItAndNoCompletionListOutlivesThePanel) {
    const QString album = folder + QStringLiteral("/album");
    const QString inside = makeFile(album, QStringLiteral("inside.txt"));
    // The second folder begins with the name of the first. The typed path therefore matches two
    // candidates, and the completion must not put album2 in place of album.
    makeFile(folder + QStringLiteral("/album2"), QStringLiteral("other.txt"));
    window->findChild<MouseHoverSensitiveButton*>(QStringLiteral("addFileButton"))->click();
    settle();
    QFileDialog* panel = delegate->openPanel();
    ASSERT_TRUE(panel->isVisible());
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);

    // The completion list offers both folders while the path is typed; Return opens the one named.
    keyboard::type(panel, album);
    settle(100);
    keyboard::press(panel, Qt::Key_Return);
    settle(100);
    ASSERT_TRUE(panel->isVisible()) << "the folder was taken as the choice";
    // The first Return has only moved the panel into the folder. Had it accepted the folder, a row
    // for album would be listed here.
    EXPECT_TRUE(list->files().isEmpty());
    EXPECT_EQ(panel->directory().absolutePath(), album);
    // The field must be empty again, or the file name typed next would be added to the end of the
    // folder's path.
    EXPECT_TRUE(name->text().isEmpty()) << name->text().toStdString();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // A bare name this time. It is looked up in the folder just opened, so the row must have the
    // full path album/inside.txt.
    keyboard::type(panel, QStringLiteral("inside.txt"));
    settle(100);
    keyboard::press(panel, Qt::Key_Return);
    settle(100);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(list->files().size(), 1);
    EXPECT_EQ(list->files()[0].fileObject->path(), inside);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // The next click reaches the window: the footer answers it.
    table->clearSelection();
    auto* extract = footer->findChild<QAbstractButton*>(QStringLiteral("extractButton"));
    // The click goes to the native window at the button's position and not to the button itself. A
    // popup that was still open would catch it there, whereas a click sent straight to the button
    // would go past the popup unnoticed.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      extract->mapTo(window, extract->rect().center()));
    settle();
    EXPECT_EQ(toastTexts(page),
              QStringList{QStringLiteral("Nothing is selected. Select at least one file first.")});
}

TEST_F(MainWindowTest, AFolderTypedInTheSharedPanelIsTheFolderChosenAfterAnAdd) {
    const QString parent = folder + QStringLiteral("/parent");
    // target and target2 share a beginning, so completion can confuse them. The folder other is
    // the earlier choice that must not come back as an answer.
    for (const char* name : {"target", "target2", "other"})
        ASSERT_TRUE(QDir().mkpath(parent + QLatin1Char('/') + QLatin1String(name)));
    // An Add that chose a folder by clicking it leaves the panel with that folder selected.
    window->findChild<MouseHoverSensitiveButton*>(QStringLiteral("addFileButton"))->click();
    settle();
    QFileDialog* panel = delegate->openPanel();
    panel->setDirectory(parent);
    auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QAbstractButton* open = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    name->setText(QStringLiteral("\"other\""));
    ASSERT_TRUE(QTest::qWaitFor([&] { return open->isEnabled(); }));
    open->click();
    settle();
    // The earlier choice has been made and other is listed, which is the starting point the rest
    // of the test needs.
    ASSERT_EQ(list->files().size(), 1);

    // The folder is typed once as a full path and once as a name relative to the folder the panel
    // starts in.
    for (const QString& typed : QStringList{parent + QStringLiteral("/target"), QStringLiteral("target2")}) {
        std::optional<QUrl> chosen;
        // Kept apart from chosen, because an answer without a folder and no answer at all would
        // otherwise look the same.
        bool answered = false;
        page->incomingRequests()->beginChooseFolderSheet(QStringLiteral("Where?"), QString(),
                                                         QUrl::fromLocalFile(parent),
                                                         [&](std::optional<QUrl> folder) {
                                                             answered = true;
                                                             chosen = folder;
                                                         });
        settle(200);
        ASSERT_TRUE(panel->isVisible());
        // Clicking into the field and selecting all of it makes the typed text replace whatever
        // the panel has put there.
        QTest::mouseClick(name, Qt::LeftButton);
        keyboard::press(panel, Qt::Key_A, Qt::ControlModifier);
        keyboard::type(panel, typed);
        settle(100);
        keyboard::press(panel, Qt::Key_Return);
        settle(100);
        ASSERT_TRUE(answered) << typed.toStdString();
        ASSERT_TRUE(chosen.has_value());
        // absoluteFilePath leaves a full path as it is and puts the parent before a relative one.
        // The expected folders are thus parent/target in the first round and parent/target2 in the
        // second.
        EXPECT_EQ(chosen->toLocalFile(), QDir(parent).absoluteFilePath(typed)) << typed.toStdString();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(MainWindowTest, UnreadableItemsOfARequestEndInTheNoPermissionToastWhenAccessIsRefused) {
    const QString locked = TestSession::instance().makeFolder(QStringLiteral("locked"));
    // A file that cannot be read by anyone, root included: one that is not there.
    const QString path = locked + QStringLiteral("/secret.txt");
    // Calls the handler directly, without a message or a parked request, so only the treatment of
    // unreadable items is tested.
    page->incomingRequests()->handleFinderExtensionRequest(urls({path}), WormMessageAction::extract);
    settle();
    QFileDialog* panel = delegate->openPanel();
    ASSERT_TRUE(panel->isVisible());
    // The panel that asks for access starts in the folder holding the item, the one that has to be
    // granted.
    EXPECT_EQ(panel->directory().absolutePath(), QFileInfo(locked).absoluteFilePath());
    // Closing the panel without a choice is the refusal. It ends in the toast and leaves no row
    // behind for the file.
    panel->reject();
    settle();
    EXPECT_EQ(toastTexts(page),
              QStringList{QStringLiteral(
                  "Braxen may not read this file. Grant access to its folder and try again.")});
    EXPECT_TRUE(page->files().isEmpty());
}

TEST_F(MainWindowTest, FilesOpenedWithTheApplicationAreExtractedOnlyWhenAllAreArchives) {
    const QString a = makeZip(folder, QStringLiteral("o1.zip"));
    const QString b = makeZip(folder, QStringLiteral("o2.zip"));
    const QString text = makeFile(folder, QStringLiteral("o3.txt"));

    delegate->openURLs(urls({a, b}));
    // The rows are there at once while the extraction waits for the settling delay, so the two are
    // checked before and after it.
    EXPECT_EQ(page->files().size(), 2);
    EXPECT_TRUE(extracted.isEmpty());
    settle(QNIncomingRequests::settleDelayMs + 200);
    EXPECT_EQ(extracted.size(), 2);
    EXPECT_FALSE(QNDefaults::openedFileURLs().has_value());

    // Emptied so that the check below sees only what the second opening does.
    extracted.clear();
    delegate->openURLs(urls({a, text}));
    settle(QNIncomingRequests::settleDelayMs + 200);
    // o1.zip is already listed and o3.txt is new, so two rows become three.
    EXPECT_EQ(page->files().size(), 3);
    // A single file that is no archive holds back the whole set, o1.zip included.
    EXPECT_TRUE(extracted.isEmpty());
    // The remembered files are cleared when they are extracted, as above, and stay when they are
    // not.
    EXPECT_TRUE(QNDefaults::openedFileURLs().has_value());

    // Only the first item's scheme decides; the application's own address only brings the window
    // forward.
    window->showMinimized();
    settle();
    ASSERT_TRUE(window->isMinimized());
    delegate->openURLs({QUrl(QStringLiteral("KelvraTuvikVanto://rightMenu")), QUrl::fromLocalFile(text)});
    settle();
    EXPECT_EQ(page->files().size(), 3);
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(MainWindowTest, ExtractingTheSelectedArchivesFillsTheirRowsAndTheirFolder) {
    // Replaces the recorder with the real extraction, as this test looks at its results on the
    // disk and in the rows.
    page->extractionWorkflow = [this](const QList<QNFile>& files) {
        page->extraction()->extractTargetFiles(files);
    };
    // Switched off because the test goes on looking at the rows and their cells after the last job
    // has ended.
    QNDefaults::set(false, QStringLiteral("autoExitOnTaskCompletion"));
    const QString archive = makeZip(folder, QStringLiteral("report.zip"));
    // The suffix and the first four bytes are those of a zip file and the rest is not. It is
    // therefore taken up as an archive and fails during extraction, unlike the plain text, which
    // is not tried at all.
    const QString damaged =
        makeFile(folder, QStringLiteral("damaged.zip"), QByteArray("PK\x03\x04 not really"));
    const QString text = makeFile(folder, QStringLiteral("plain.txt"));
    list->appendFiles(urls({archive, damaged, text}));
    settle();
    table->selectAll();
    QTest::mouseClick(footer->findChild<QAbstractButton*>(QStringLiteral("extractButton")), Qt::LeftButton);

    // Takes any end for an end, also an error or a cancellation, so a failed job shows up in the
    // checks below and not as a timeout of 20 seconds.
    auto finished = [&](int row) {
        const auto status = list->files()[row].actionStatus;
        return status == QNFileActionStatus::extractingDone || status == QNFileActionStatus::error ||
               status == QNFileActionStatus::cancelled;
    };
    // Row 2 is not waited for: it is not an archive, so it gets no job and would not reach any of
    // these states.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished(0) && finished(1); }, 20000));
    const QNFile done = list->files()[0];
    EXPECT_EQ(done.actionStatus, QNFileActionStatus::extractingDone);
    ASSERT_TRUE(done.resultPath.has_value());
    EXPECT_TRUE(QFileInfo::exists(*done.resultPath));
    EXPECT_EQ(list->files()[1].actionStatus, QNFileActionStatus::error);
    // Not an archive: left as it was.
    EXPECT_EQ(list->files()[2].actionStatus, QNFileActionStatus::new_);
    settle();
    ASSERT_NE(list->actionCell(0), nullptr);
    EXPECT_TRUE(
        list->actionCell(0)->findChild<QWidget*>(QStringLiteral("revealExtractedActionButton"))->isVisible());
    // The damaged archive must not stop the good one: row 0 offers its result while row 1 shows
    // the error.
    EXPECT_TRUE(list->actionCell(1)->findChild<QWidget*>(QStringLiteral("errorActionButton"))->isVisible());
}

TEST_F(MainWindowTest, WhenTheQueueRunsEmptyEveryWindowOfBraxenHides) {
    page->extractionWorkflow = [this](const QList<QNFile>& files) {
        page->extraction()->extractTargetFiles(files);
    };
    delegate->showPreferences(0);
    PreferenceWindowController* preferences = delegate->preferenceWindow();
    // The preferences have to be on the screen before the job starts, so that finding them
    // minimised later is the work of the queue's end.
    ASSERT_TRUE(preferences && QTest::qWaitForWindowExposed(preferences));
    list->appendFiles(urls({makeZip(folder, QStringLiteral("last.zip"))}));
    settle();
    page->extractTargetFiles(page->records({0}));
    // The minimised window is itself the sign that the queue has run empty; the state of the row
    // is checked after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, 20000));
    EXPECT_EQ(list->files()[0].actionStatus, QNFileActionStatus::extractingDone);
    EXPECT_TRUE(preferences->isMinimized());
    // Bringing the main window back brings the preferences with it.
    window->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preferences->isMinimized(); }));
}

TEST_F(MainWindowTest, ExtractingOnlyOtherFilesSaysThereIsNoArchive) {
    page->extractionWorkflow = [this](const QList<QNFile>& files) {
        page->extraction()->extractTargetFiles(files);
    };
    list->appendFiles(urls({makeFile(folder, QStringLiteral("only.txt"))}));
    settle();
    page->extractTargetFiles(page->records({0}));
    settle();
    EXPECT_EQ(toastTexts(page),
              QStringList{QStringLiteral("None of the chosen files is an archive that Braxen can extract.")});
    // The choice is turned down before anything is queued, so there is no operation left that
    // could change the row later.
    EXPECT_EQ(page->operationQueueManager().actionQueue().operationCount(), 0);
}

TEST_F(MainWindowTest, ADefaultLaunchKeepsAParkedRequestAndTheEndOfTheRunClearsIt) {
    const QList<QUrl> parked = urls({makeFile(folder, QStringLiteral("kept.txt"))});
    AppGroupDefaults::setRightMouseSelectedUrls(parked);
    // A default launch leaves the parked files alone, in contrast to a launch that was made to
    // open something.
    delegate->applicationDidFinishLaunching({.isDefaultLaunch = true});
    EXPECT_EQ(AppGroupDefaults::RightMouseSelectedUrls(), parked);
    // The tutorial is a first-launch event, and the installation's id is made once.
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("alreadyShowTutorial"), false));
    const QString id = QNDefaults::object(QStringLiteral("UUID")).toString();
    EXPECT_FALSE(id.isEmpty());

    // The end of the run is where a request that nobody performed is dropped, so it cannot turn up
    // in the next one.
    delegate->applicationWillTerminate();
    EXPECT_FALSE(AppGroupDefaults::RightMouseSelectedUrls().has_value());
    // A second launch finds the stored id and keeps it; the comparison fails if each launch made
    // its own.
    delegate->applicationDidFinishLaunching({.isDefaultLaunch = true});
    EXPECT_EQ(QNDefaults::object(QStringLiteral("UUID")).toString(), id);
}

TEST_F(MainWindowTest, TheLibraryAsksOnItsThreadWhetherToGoOnAndWaitsForTheAnswer) {
    // A name that reads as markup is shown as the characters it is made of.
    list->appendFiles(urls({makeZip(folder, QStringLiteral("<i>damaged<i>.zip"))}));
    QNFrameworkAnswers answers(page);
    auto wrapper = QNLAWrapper::create();
    // Ties the wrapper to the row's record. That is where the question gets the archive name it
    // shows.
    wrapper->setArchiveObject(list->files()[0]);

    // The first round presses Continue and expects true, the second presses Cancel and expects
    // false.
    for (const auto& [button, expected] : {std::pair{0, true}, std::pair{1, false}}) {
        // The call blocks its thread until the question is answered, and the dialog needs the
        // event loop of this one. Calling it from here would leave nobody to press the button,
        // hence the thread of its own.
        auto asked =
            std::async(std::launch::async, [&] { return answers.unarchiverContinueWithError(*wrapper); });
        QMessageBox* alert = nullptr;
        // The dialog is looked up anew at each try, since it is made by this thread only after the
        // other one has asked.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (alert = window->findChild<QMessageBox*>()) && alert->isVisible(); }, 5000));
        EXPECT_EQ(alert->informativeText(), QStringLiteral("<i>damaged<i>.zip"));
        // Every label with a text must be plain text. In Qt's automatic mode a name such as this
        // one could be read as markup, and its tags would disappear from the question.
        for (QLabel* label : alert->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
            }
        }
        QAbstractButton* pressed = nullptr;
        for (QAbstractButton* candidate : alert->buttons()) {
            if (candidate->text() == (button == 0 ? QStringLiteral("Continue") : QStringLiteral("Cancel")))
                pressed = candidate;
        }
        ASSERT_NE(pressed, nullptr);
        pressed->click();
        // Waiting for zero seconds only looks whether the answer is there. The event loop keeps
        // running between the looks and can finish closing the dialog.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000));
        EXPECT_EQ(asked.get(), expected);
        // Lets the answered dialog go away before the next round, which searches for a dialog
        // again and must not find the old one.
        settle();
    }

    // A stopped job is not asked; nor is a question left waiting when the page goes.
    wrapper->setIsStop(true);
    // Called on this thread, which works only because a stopped job is answered with false at once
    // and no dialog is opened.
    EXPECT_FALSE(answers.unarchiverContinueWithError(*wrapper));
    wrapper->setIsStop(false);
    auto orphan =
        std::async(std::launch::async, [&] { return answers.unarchiverContinueWithError(*wrapper); });
    // The question must be on the screen before the close, so that the other thread is known to be
    // waiting at that moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<QMessageBox*>() != nullptr; }, 5000));
    answers.close();
    // This wait does not run the event loop. close must therefore release the waiting thread
    // itself and cannot leave it to an event handled later.
    ASSERT_EQ(orphan.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(orphan.get());
}

TEST_F(MainWindowTest, ItemCountsFromAnyThreadReachTheRowLater) {
    list->appendFiles(urls({makeZip(folder, QStringLiteral("counted.zip"))}));
    QNFrameworkAnswers answers(page);
    auto wrapper = QNLAWrapper::create();
    wrapper->setArchiveObject(list->files()[0]);
    // Joining at once makes sure the call has returned before the next line, and no event has been
    // handled here in between.
    std::thread([&] { answers.unarchiverDidExtracted(*wrapper, 5, 20); }).join();
    // The row is still untouched: the count is passed on to the thread of the page and not written
    // from the other one.
    EXPECT_FALSE(list->files()[0].secondaryProgressText.has_value());
    settle();
    // The text counts one less than the number reported, so a report of 5 out of 20 reads 4 of 20.
    EXPECT_EQ(list->files()[0].secondaryProgressText, QStringLiteral("4 of 20 items extracted"));
}

TEST_F(MainWindowTest, SpaceOnAnArchiveOpensItsPreviewWindow) {
    list->appendFiles(urls({makeZip(folder, QStringLiteral("seen.zip"))}));
    settle();
    // Space acts on the chosen row, which also becomes the list's preview index, 0 here.
    table->selectRow(0);
    QTest::keyClick(table, Qt::Key_Space);
    ArchivePreviewWindowController* preview = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (preview = shownPreviewWindow()) != nullptr; }, 5000));
    EXPECT_EQ(list->previewItemIndex(), 0);
    preview->close();
}

TEST_F(MainWindowTest, ClosingTheQuickLookPanelTakesItsMediaBannerAway) {
    const QString clip = folder + QStringLiteral("/clip.mp4");
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 512 bytes of one letter are no video. Only the suffix matters to this test, and nothing in
    // it depends on the clip being playable.
    file.write(QByteArray(512, 'v'));
    file.close();
    list->appendFiles(urls({clip}));
    settle();
    table->selectRow(0);
    QTest::keyClick(table, Qt::Key_Space);
    // The panel is shared and not made for this test, so a banner left on it would still be there
    // when it is next opened for another file.
    platform::QuickLookPanel* panel = platform::QuickLookPanel::shared();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); }, 5000));
    // The banner is put there by the test itself, so its presence does not depend on what the
    // panel does with the clip.
    VideoPromoteBanner::showIn(panel, QUrl::fromLocalFile(clip));
    ASSERT_EQ(panel->findChildren<VideoPromoteBanner*>(Qt::FindDirectChildrenOnly).size(), 1);

    ASSERT_TRUE(panel->close());
    // Checked straight after closing, with no turn of the event loop. The banner must already be
    // detached or deleted by then; a deferred deletion alone would leave it among the children
    // here.
    EXPECT_TRUE(panel->findChildren<VideoPromoteBanner*>(Qt::FindDirectChildrenOnly).isEmpty());
}

} // namespace
