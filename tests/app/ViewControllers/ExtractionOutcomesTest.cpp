// What the main window makes of an extraction's or a compression's end, over the real window,
// the real library and archives made by the zip program: the password book after a password
// opened an archive or none did, and the messages of bad input, which leave the user's files as
// they were.
#include "app/Common/Operations/QNOperationQueueManager.h"
#include "app/Common/Passwords/PasswordStore.h"
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Passwords/SerialThread.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/Common/Support/QNError.h"
#include "app/Controls/QNMessageHUD.h"
#include "app/Prompts/MaskedPasswordBox.h"
#include "app/Prompts/PasswordInputViewController.h"
#include "app/ViewControllers/AppDelegate.h"
#include "app/ViewControllers/MainPage/FileListModel.h"
#include "app/ViewControllers/MainPage/QNCompressionWorkflow.h"
#include "app/ViewControllers/MainPage/QNExtractionWorkflow.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "app/ViewControllers/MainWindowController.h"
#include "platform/core/NotificationCenter.h"
#include "tests/app/ViewControllers/ViewTestSupport.h"
#include "tests/support/KeyringPrompter.h"
#include "tests/support/LoopLateness.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using viewtest::makeFile;
using viewtest::toastTexts;

// Runs the zip program in `folder`; true when it made its archive.
bool zip(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    // Names in the arguments are resolved against the working directory, so the archive stores
    // inside.txt without its folders. If the program cannot be started or takes longer than 20
    // seconds, waitForFinished returns false and so does the function.
    process.start(QStringLiteral("zip"), QStringList{QStringLiteral("-q")} + arguments);
    return process.waitForFinished(20000) && process.exitCode() == 0;
}

// The fixed seed gives the same bytes in every run, and bytes like these hardly compress, so an
// archive of them is about as large as they are. The buffer is filled in whole 32-bit words,
// 75,000 of them for 300,000 bytes, so the size has to be a multiple of 4; the remaining bytes
// would stay uninitialised.
QByteArray noise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// The files of the user's folder with their content, to compare before and after a job.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    // Maps each entry's name to its digest. Comparing two such maps shows an added, a removed and
    // a changed file alike.
    QMap<QString, QByteArray> files;
    for (const QString& name : entriesOf(folder))
        files.insert(name, digest(folder + QLatin1Char('/') + name));
    return files;
}

// Lowers the size a file may grow to, for this process and the workers it starts, as a full
// disk would stop them; restored when it goes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit small = m_saved;
        // Just the soft limit is lowered. The hard limit stays where it was, so the destructor can
        // raise the soft one again without special rights.
        small.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_saved); }
    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    bool m_set = false;
};

// Makes a folder immutable while it lives: nobody, root included, can then make anything in it,
// and the system says so when asked whether it can be written.
class ImmutableFolder {
public:
    // A read-only descriptor of the folder is enough for the flag calls below. It is kept open for
    // the object's whole life, so the flag is later cleared on the same folder it was set on.
    explicit ImmutableFolder(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY)) {
        // Stays false when the folder cannot be opened, when its file system does not support the
        // flag, or when the process may not change it. A test therefore has to ask isSet() before
        // it relies on the folder being closed.
        m_set = m_fd >= 0 && setImmutable(true);
    }
    ~ImmutableFolder() {
        // The flag is cleared only if this object set it, and before the descriptor is closed.
        // Left behind, it would keep the folder from being deleted.
        if (m_set)
            setImmutable(false);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would clear the flag and close the same descriptor a second time.
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool isSet() const { return m_set; }

private:
    bool setImmutable(bool on) {
        int flags = 0;
        // The present flags are read first and one bit is changed in them, so the folder's other
        // attributes survive both the setting and the clearing.
        if (::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        return ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    int m_fd;
    bool m_set = false;
};

// Runs real jobs through the main window's page and offers helpers for their steps. A test makes
// an archive, puts it in the list with listed(), which returns its row, runs it with
// extractAndWait(), and then compares the row's status, the messages, the password book and the
// files on disk. Rows are plain indexes into the list, so they hold only while no earlier row is
// removed.
class ExtractionOutcomesTest : public viewtest::MainWindowFixture {
protected:
    void SetUp() override {
        // A write beyond the file-size limit is a failed write, here as in the worker.
        std::signal(SIGXFSZ, SIG_IGN);
        QNDefaults::set(false, QStringLiteral("autoExitOnTaskCompletion"));
        QNDefaults::set(false, QStringLiteral("OpenTargetExtractFolder"));
        QNDefaults::set(false, QStringLiteral("OpenTargetCompressFolder"));
        openWindow();
        // A fatal failure inside openWindow() returns from that function and not from this one, so
        // it is checked here before the page is used.
        if (HasFatalFailure())
            return;
        m_saved = platform::NotificationCenter::defaultCenter().addObserver(
            SavedNewPasswordToNoteNotification, nullptr, page,
            [this](const platform::Notification&) { ++savedNotes; });
    }
    void windowOpened() override {
        // Replaces the hook with an empty function, so a compression run by these tests starts no
        // download monitor.
        page->compression()->startDownloadMonitorIfNeeded = [] {};
    }

    // Returns the last index after the append: the first file listed gets row 0, the next row 1.
    // This holds as long as the file really is added at the end.
    int listed(const QString& path) {
        list->appendFiles({QUrl::fromLocalFile(path)});
        QTest::qWait(0);
        return int(list->files().size()) - 1;
    }
    QNFileActionStatus status(int row) const { return list->files()[row].actionStatus; }
    // These three states count as the end of a job. A row that has not been started matches none
    // of them.
    bool ended(int row) const {
        const QNFileActionStatus now = status(row);
        return now == QNFileActionStatus::extractingDone || now == QNFileActionStatus::error ||
               now == QNFileActionStatus::cancelled;
    }
    // Extracts the row and waits for its end; each password sheet on the way is handed to
    // `answer`. `queued` runs once the job is queued.
    void extractAndWait(int row, const std::function<void(PasswordInputViewController*)>& answer = {},
                        const std::function<void()>& queued = {}) {
        page->extraction()->extractTargetFiles({list->files()[row]});
        // The job is queued once the password book has been read on the keychain's thread.
        passwords::keychainThread().performAndWait([] {});
        // The keychain's thread has finished its work by now, and what it posted to this thread is
        // delivered here. This fixes the moment at which `queued` runs: after the book was read
        // and the job was queued.
        QCoreApplication::sendPostedEvents();
        if (queued)
            queued();
        bool asked = false;
        // The pointer clears itself when the sheet is deleted, so a later sheet that happens to
        // get the same address is not mistaken for the one already answered.
        QPointer<PasswordInputViewController> answered;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The condition of the wait also does the answering. It is polled many times while
                // one sheet may still be visible, and the comparison with the last answered sheet
                // keeps it from being answered twice.
                if (auto* sheet = window->findChild<PasswordInputViewController*>();
                    sheet && sheet->isVisible() && sheet != answered) {
                    EXPECT_TRUE(answer) << "a password was asked for";
                    answered = sheet;
                    // An unexpected sheet has already failed the test, but it is cancelled all the
                    // same, so that the job ends and does not use up the 30 seconds.
                    if (!answer)
                        sheet->cancelAction();
                    else
                        answer(sheet);
                    asked = true;
                }
                // The status alone is not enough: a row extracted before may still show its
                // earlier end when the second job begins. The queue has to be empty as well.
                return ended(row) && page->operationQueueManager().actionQueue().operationCount() == 0;
            },
            30000));
        // The password book is written off the window's thread.
        ASSERT_TRUE(page->extraction()->waitForDiskWrites(std::chrono::seconds(10)));
        QTest::qWait(20);
        if (answer) {
            EXPECT_TRUE(asked) << "no password was asked for";
        }
    }
    // Returns the first visible message box, or null. Hidden boxes are passed over, since one that
    // was closed can still be a child of the window.
    QMessageBox* shownAlert() const {
        for (QMessageBox* box : window->findChildren<QMessageBox*>())
            if (box->isVisible())
                return box;
        return nullptr;
    }
    static std::optional<QString> remembered(const QString& path) {
        // The lookup uses the file's name and size and not its folder, so two archives that agree
        // in both share one record.
        return QNPasswordManager::shared().retrievePasswordMatching(QFileInfo(path).fileName(),
                                                                    QFileInfo(path).size());
    }
    static void remember(const QString& path, const QString& password) {
        QNPasswordManager::shared().updatePasswordWithUrl(
            QUrl::fromLocalFile(path), QFileInfo(path).fileName(), QFileInfo(path).size(), password);
    }

    platform::NotificationCenter::ObserverId m_saved{};
    // Counts the notifications that a new password was saved into the book. The fixture is built
    // anew for each test, so it starts at 0.
    int savedNotes = 0;
};

TEST_F(ExtractionOutcomesTest, ThePasswordThatOpenedAnArchiveJoinsTheBookOnce) {
    QNDefaults::set(true, QStringLiteral("kRememberUnarchivePassword"));
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("book"));
    makeFile(folder, QStringLiteral("inside.txt"), "secret content");
    ASSERT_TRUE(zip(folder, {QStringLiteral("-P"), QStringLiteral("s3cret"), QStringLiteral("locked.zip"),
                             QStringLiteral("inside.txt")}));
    // With the source gone, inside.txt can exist again only through the extraction.
    QFile::remove(folder + QStringLiteral("/inside.txt"));
    const QString archive = folder + QStringLiteral("/locked.zip");
    // The right password is on record for the archive before the job starts, so no sheet is
    // expected and extractAndWait() gets no answer to give.
    remember(archive, QStringLiteral("s3cret"));
    const int row = listed(archive);

    extractAndWait(row);
    ASSERT_EQ(status(row), QNFileActionStatus::extractingDone);
    // The result path is optional and is read only after the status was asserted, as a row without
    // a result has nothing to dereference.
    QFile result(*list->files()[row].resultPath);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), "secret content");
    EXPECT_EQ(QNPasswordManager::shared().retrievePasswordNotes(), QStringList{QStringLiteral("s3cret")});
    EXPECT_EQ(savedNotes, 1);
    EXPECT_EQ(remembered(archive), QStringLiteral("s3cret"));

    // Already in the book: recorded for the archive again, but no second note and no news.
    extractAndWait(row);
    ASSERT_EQ(status(row), QNFileActionStatus::extractingDone);
    EXPECT_EQ(QNPasswordManager::shared().retrievePasswordNotes(), QStringList{QStringLiteral("s3cret")});
    EXPECT_EQ(savedNotes, 1);
}

TEST_F(ExtractionOutcomesTest, ACancelledSheetCancelsTheRowAndTheBookIsOfferedOnlyWhereItCanOpen) {
    // A note of the book that does not open the archive; each job tries it before it asks.
    QNPasswordManager::shared().stack().backgroundContext().performAndWait([] {
        // The note is inserted and saved on the context's own queue, and the call returns when
        // that is done, so the first job already finds it in the book.
        auto& stack = QNPasswordManager::shared().stack();
        stack.backgroundContext().insert<PassowrdNote>()->setPassword(QStringLiteral("not it"));
        stack.saveContext();
    });
    // The text of the confirm button tells which offer the sheet makes: extracting as it is, or
    // trying the book as well.
    auto confirmTitle = [](PasswordInputViewController* sheet) {
        return sheet->findChild<QAbstractButton*>(QStringLiteral("confirmButton"))->text();
    };
    const QString justExtract =
        localizedString(QStringLiteral("PasswordInputViewController.confirmButton.justExtract"));
    const QString tryTheBook =
        localizedString(QStringLiteral("PasswordInputViewController.confirmButton.extractWithPwNote"));
    struct Case {
        const char* name;
        std::function<void(PasswordInputViewController*)> answer;
        // Saved into the book after the job read it, before it asks.
        QString savedMeanwhile;
        QNFileActionStatus ends;
        // Whether the record made for the archive before the job is still there afterwards.
        // Cancelling leaves it alone. In the other cases it is gone, even after a successful
        // extraction, because remembering passwords is not switched on in this test.
        bool kept;
    };
    const Case cases[] = {
        {"cancelled",
         [&](PasswordInputViewController* sheet) {
             EXPECT_EQ(confirmTitle(sheet), justExtract);
             QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("cancelButton")),
                               Qt::LeftButton);
         },
         {},
         QNFileActionStatus::cancelled,
         true},
        // The job has tried the whole book: an empty entry answers no password.
        {"book tried already",
         [&](PasswordInputViewController* sheet) {
             EXPECT_EQ(confirmTitle(sheet), justExtract);
             sheet->continueAction();
         },
         {},
         QNFileActionStatus::error,
         false},
        {"typed",
         [](PasswordInputViewController* sheet) {
             QTest::keyClicks(sheet->findChild<MaskedPasswordBox*>(QStringLiteral("passwordEntry")),
                              QStringLiteral("s3cret"));
             sheet->continueAction();
         },
         {},
         QNFileActionStatus::extractingDone,
         false},
        // A password saved since the job read the book is one it has not tried (and
        // opens every later archive).
        {"book grown since",
         [&](PasswordInputViewController* sheet) {
             EXPECT_EQ(confirmTitle(sheet), tryTheBook);
             sheet->continueAction();
         },
         QStringLiteral("s3cret"), QNFileActionStatus::extractingDone, false},
    };
    // The cases share one book and run in order. The last one has to stay last, since the password
    // it adds to the book remains there and would open the archives of the cases after it without
    // a sheet.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QString folder = TestSession::instance().makeFolder(QLatin1String(each.name));
        makeFile(folder, QStringLiteral("inside.txt"), "secret content");
        ASSERT_TRUE(zip(folder, {QStringLiteral("-P"), QStringLiteral("s3cret"), QStringLiteral("locked.zip"),
                                 QStringLiteral("inside.txt")}));
        QFile::remove(folder + QStringLiteral("/inside.txt"));
        const QString archive = folder + QStringLiteral("/locked.zip");
        const QByteArray before = digest(archive);
        // A wrong password is put on record, so the job cannot open the archive from its record
        // and has to ask.
        remember(archive, QStringLiteral("stale"));
        const int row = listed(archive);
        hideHUD(page);

        // This runs between the reading of the book and the sheet. In the last case the job has
        // read a book that holds "not it", and "s3cret" is added now, so the sheet finds a
        // password the job has not tried and offers the book again.
        extractAndWait(row, each.answer, [&] {
            if (each.savedMeanwhile.isEmpty())
                return;
            auto& stack = QNPasswordManager::shared().stack();
            stack.backgroundContext().performAndWait([&] {
                stack.backgroundContext().insert<PassowrdNote>()->setPassword(each.savedMeanwhile);
                stack.saveContext();
            });
        });
        EXPECT_EQ(status(row), each.ends);
        EXPECT_EQ(remembered(archive).has_value(), each.kept);
        EXPECT_EQ(digest(archive), before);
        const bool saidWrong = toastTexts(page).contains(localizedString(QStringLiteral("Error.Password")));
        // Compared in both directions: the message about a wrong password has to appear for the
        // row that ends in an error and must be absent for a cancelled or finished one.
        EXPECT_EQ(saidWrong, each.ends == QNFileActionStatus::error)
            << toastTexts(page).join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(shownAlert());
        // A finished extraction adds its result to the folder, so the listing is compared only for
        // the cases that must leave nothing behind.
        if (each.ends != QNFileActionStatus::extractingDone) {
            EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("locked.zip")});
        }
    }
    // Nothing was remembered, so nothing joined the book.
    EXPECT_EQ(QNPasswordManager::shared().retrievePasswordNotes(),
              (QStringList{QStringLiteral("not it"), QStringLiteral("s3cret")}));
    // The notes above were written straight into the store, which is not the workflow's way of
    // saving a password, so no notification was counted.
    EXPECT_EQ(savedNotes, 0);
}

TEST_F(ExtractionOutcomesTest, ADamagedArchiveOrAMissingVolumeIsSaidAndTheFilesStayAsTheyWere) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("bad"));
    // A name that reads as markup: every place that shows it shows these very characters.
    const QString damaged =
        makeFile(folder, QStringLiteral("<b>old<b>.zip"), QByteArray("PK\x03\x04 not really"));
    // Noise hardly shrinks, so 300,000 bytes split at 100k give several volumes. The test then
    // checks that parts.z02 exists and removes parts.z01, which leaves a gap before a volume that
    // is still there.
    makeFile(folder, QStringLiteral("set/data.bin"), noise(300000));
    ASSERT_TRUE(
        zip(folder + QStringLiteral("/set"), {QStringLiteral("-s"), QStringLiteral("100k"),
                                              QStringLiteral("parts.zip"), QStringLiteral("data.bin")}));
    QFile::remove(folder + QStringLiteral("/set/data.bin"));
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/set/parts.z02")));
    QFile::remove(folder + QStringLiteral("/set/parts.z01"));
    // Taken after the volume was removed and before the first job, so any later difference comes
    // from the extractions.
    const auto before = snapshot(folder);
    const auto setBefore = snapshot(folder + QStringLiteral("/set"));

    const int row = listed(damaged);
    extractAndWait(row);
    EXPECT_EQ(status(row), QNFileActionStatus::error);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (alert = shownAlert()) != nullptr; }, 5000));
    EXPECT_EQ(alert->text(), localizedDescription(QNError::extractError));
    for (QLabel* label : alert->findChildren<QLabel*>())
        EXPECT_NE(label->textFormat(), Qt::RichText);
    // The first alert is closed before the next job starts, because the check further down expects
    // no visible alert and would otherwise find this one.
    alert->findChild<QAbstractButton*>(QStringLiteral("alertButton0"))->click();
    QTest::qWait(20);
    EXPECT_EQ(list->model()->index(row, 0).data().toString(), QStringLiteral("<b>old<b>.zip"));

    const int volume = listed(folder + QStringLiteral("/set/parts.zip"));
    extractAndWait(volume);
    EXPECT_EQ(status(volume), QNFileActionStatus::error);
    // A missing volume is reported in a toast, whereas the damaged archive above got an alert.
    EXPECT_TRUE(toastTexts(page).contains(localizedString(QStringLiteral("Error.MissingOtherVolumes"))))
        << toastTexts(page).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shownAlert(), nullptr);

    EXPECT_EQ(snapshot(folder), before);
    EXPECT_EQ(snapshot(folder + QStringLiteral("/set")), setBefore);
}

TEST_F(ExtractionOutcomesTest, AFolderThatCannotBeWrittenIsAskedForAndACancelQueuesNothing) {
    // Granted or not, a folder that cannot be written gets the sheet, never the job.
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "granted" : "not granted");
        const QString folder = TestSession::instance().makeFolder(granted ? QStringLiteral("granted")
                                                                          : QStringLiteral("unwritable"));
        makeFile(folder, QStringLiteral("inside.txt"));
        ASSERT_TRUE(zip(folder, {QStringLiteral("report.zip"), QStringLiteral("inside.txt")}));
        // Nothing can be made below a plain file, whoever runs the test, root included.
        const QString blocked = makeFile(folder, QStringLiteral("plain")) + QStringLiteral("/out");
        // The extraction folder is set to a path below a plain file. Creating it fails whatever
        // the rights are, because one part of the path is not a folder.
        QNDefaults::set(blocked, QStringLiteral("FilesExtractFolder"));
        if (granted)
            QNBookMarkCacher::shared().store({QUrl::fromLocalFile(folder)});
        const auto before = snapshot(folder);
        const int row = listed(folder + QStringLiteral("/report.zip"));

        page->extraction()->extractTargetFiles({list->files()[row]});
        // The panel is looked up once, right after the call, so it has to exist by then; the wait
        // is only for it to become visible.
        auto* panel = window->findChild<QFileDialog*>(QStringLiteral("openPanel"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel && panel->isVisible(); }, 5000));
        EXPECT_EQ(panel->windowTitle(),
                  localizedString(QStringLiteral("OpenPanel.SelectExtractLocation.Message")));
        panel->reject();
        // Gives a job that was wrongly queued the time to show up before the queue is counted.
        QTest::qWait(50);
        EXPECT_EQ(page->operationQueueManager().actionQueue().operationCount(), 0);
        EXPECT_EQ(status(row), QNFileActionStatus::readyToPreview);
        EXPECT_EQ(shownAlert(), nullptr);
        EXPECT_EQ(snapshot(folder), before);
    }
}

TEST_F(ExtractionOutcomesTest, AChosenFolderThatStillCannotBeWrittenIsSaidSoAndQueuesNothing) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("chosen"));
    makeFile(folder, QStringLiteral("inside.txt"));
    ASSERT_TRUE(zip(folder, {QStringLiteral("report.zip"), QStringLiteral("inside.txt")}));
    const QString blocked = makeFile(folder, QStringLiteral("plain")) + QStringLiteral("/out");
    QNDefaults::set(blocked, QStringLiteral("FilesExtractFolder"));
    const QString chosen = TestSession::instance().makeFolder(QStringLiteral("read-only"));
    // Declared after the folder was made, as nothing could be created in it from here on. The flag
    // is cleared when the test ends, also when an assertion leaves it early.
    ImmutableFolder readOnly(chosen);
    ASSERT_TRUE(readOnly.isSet()) << "the test's folders lie on a file system without immutable folders";
    const auto before = snapshot(folder);
    const int row = listed(folder + QStringLiteral("/report.zip"));
    // Takes away messages shown earlier, so that the one found below comes from this attempt.
    hideHUD(page);

    page->extraction()->extractTargetFiles({list->files()[row]});
    auto* panel = window->findChild<QFileDialog*>(QStringLiteral("openPanel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel && panel->isVisible(); }, 5000));
    panel->setDirectory(chosen);
    panel->selectFile(chosen);
    // QFileDialog declares accept() as protected while QDialog has it public, hence the cast. The
    // call is virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(panel)->accept(); // as its confirm button does
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return toastTexts(page).contains(localizedString(QStringLiteral("Error.NoWritePermission")));
    })) << toastTexts(page).join(QLatin1Char('|')).toStdString();
    QTest::qWait(50);
    EXPECT_EQ(page->operationQueueManager().actionQueue().operationCount(), 0);
    EXPECT_EQ(status(row), QNFileActionStatus::readyToPreview);
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_TRUE(entriesOf(chosen).isEmpty());
    EXPECT_EQ(snapshot(folder), before);
}

TEST_F(ExtractionOutcomesTest, AFullDiskFailsTheJobAndLeavesNoPartOfItsOutput) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("full"));
    // Three million equal bytes shrink to a small archive, so big.zip is easily made, while
    // unpacking it needs a file of 3,000,000 bytes and runs into the limit of 1,000,000. The noise
    // below does the opposite job: it does not shrink, so compressing it exceeds the same limit.
    makeFile(folder, QStringLiteral("big.bin"), QByteArray(3'000'000, 'z'));
    ASSERT_TRUE(zip(folder, {QStringLiteral("big.zip"), QStringLiteral("big.bin")}));
    makeFile(folder, QStringLiteral("noise.bin"), noise(3'000'000));
    const auto before = snapshot(folder);
    const int archive = listed(folder + QStringLiteral("/big.zip"));
    const int source = listed(folder + QStringLiteral("/noise.bin"));
    {
        // The limit lasts for this block, which holds both jobs. The checks after it run with the
        // old limit restored.
        FileSizeLimit limit(1'000'000);
        ASSERT_TRUE(limit.isSet());
        page->extraction()->extractTargetFiles({list->files()[archive]});
        // A write that fails may be offered to go on without that entry; the person declines.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Two kinds of box can appear. While the row has not ended it is the question
                // whether to go on, and it is declined here; the alert about the failed job is
                // left for the wait further down.
                if (QMessageBox* ask = shownAlert(); ask && !ended(archive)) {
                    EXPECT_EQ(ask->text(), localizedString(QStringLiteral("Extracting.Error.Message")));
                    ask->findChild<QAbstractButton*>(QStringLiteral("alertButton1"))->click();
                }
                return ended(archive);
            },
            30000));
        EXPECT_EQ(status(archive), QNFileActionStatus::error);
        QMessageBox* alert = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (alert = shownAlert()) != nullptr; }, 5000));
        EXPECT_EQ(alert->text(), localizedDescription(QNError::extractError));
        alert->findChild<QAbstractButton*>(QStringLiteral("alertButton0"))->click();

        page->compression()->compress({list->files()[source]}, folder + QStringLiteral("/noise.zip"),
                                      QString());
        // An empty list of unfinished paths is the sign that the compression has ended, whether it
        // succeeded or not.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->compression()->unfinishedPaths().isEmpty(); }, 30000));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return toastTexts(page).contains(localizedString(QStringLiteral("Error.Archive"))); }));
    }
    EXPECT_EQ(list->files().size(), 2) << "the failed compression's row is gone";
    EXPECT_EQ(snapshot(folder), before);
}

TEST_F(ExtractionOutcomesTest, TheWindowAnswersWhileTheBookWaitsForTheKeyring) {
    ASSERT_TRUE(TestSession::instance().startKeyring());
    {
        // The book of an earlier run, through a store of its own: this run has not read its key.
        passwords::LoadError error;
        // A separate stack with its own store writes the book, and it is released at the end of
        // the block. The application's shared password manager therefore still has to fetch the
        // key itself.
        auto earlier = std::make_shared<QNCoreDataStack>(passwords::PasswordStore::load({}, error));
        earlier->backgroundContext().insert<PassowrdNote>()->setPassword(QStringLiteral("from before"));
        ASSERT_TRUE(earlier->saveContext());
    }
    // Locked after the book was written, so the next read of the key has to ask for the keyring to
    // be opened.
    ASSERT_TRUE(TestSession::instance().lockKeyring());
    auto prompter = std::make_unique<KeyringPrompter>(KeyringPrompter::Answer::Never);
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("waiting"));
    makeFile(folder, QStringLiteral("inside.txt"), "plain content");
    ASSERT_TRUE(zip(folder, {QStringLiteral("plain.zip"), QStringLiteral("inside.txt")}));
    const int row = listed(folder + QStringLiteral("/plain.zip"));

    // Started before the extraction is requested, so a delay inside that call is measured too.
    LoopLateness lateness;
    page->extraction()->extractTargetFiles({list->files()[row]});
    // Keeps the event loop running for two seconds while the prompt stays unanswered. A read on
    // the window's own thread would block the loop in this time and show up as lateness.
    QTest::qWait(2000);
    lateness.stop();
    // Without a prompt there was nothing to wait for, and a small lateness would prove nothing.
    EXPECT_GE(prompter->prompts(), 1) << "the keyring was to be asked for the book's key";
    EXPECT_LT(lateness.worst(), LoopLateness::frozen)
        << "the main loop stood still for " << lateness.worst() << " ms";
    EXPECT_FALSE(ended(row)) << "no job before the book has been read";

    // Gone, the prompter leaves the waiting read to fail: the job goes on without the book.
    prompter.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(row); }, 30000));
    // The archive has no password, so it can be extracted without the book.
    EXPECT_EQ(status(row), QNFileActionStatus::extractingDone);
    // Lets the keychain's thread finish what it still has queued before the keyring is stopped.
    passwords::keychainThread().performAndWait([] {});
    TestSession::instance().stopKeyring();
}

} // namespace
