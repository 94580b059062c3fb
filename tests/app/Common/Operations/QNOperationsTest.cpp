/*
 * Drives asynchronous operations through real queues and checks their states, the order of their
 * callbacks and the files they leave behind. Each archive test records what the operation's blocks
 * report in a journal, waits in a running event loop, then compares the journal with the disk. A
 * probe operation that stays executing until told otherwise fills a queue of width one, which
 * keeps the next operation waiting for as long as a test needs. Journals and counters are captured
 * by reference, so they are declared before the operations that write to them and must outlive
 * every callback.
 */
#include "app/Common/Operations/QNAsyncCompressionOperation.h"
#include "app/Common/Operations/QNAsyncExtractionOperation.h"
#include "app/Common/Operations/QNOperationQueueManager.h"
#include "app/Common/Settings/QNDefaults.h"
#include "tests/support/TestSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <gtest/gtest.h>

namespace {

/// Stands for an archive job: executes from start until the test completes it.
class ProbeOperation : public QNAsyncOperation {
public:
    // Atomic because main writes these on a worker thread while the test reads them from its own.
    std::atomic<int> mainCalls = 0;
    std::atomic<bool> mainOnMainThread = false;
    // The only way this operation ends once it has started, since main returns without changing
    // the state.
    void complete() { setState(State::finished); }

protected:
    void main() override {
        mainOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++mainCalls;
    }
};

QNFile record(const QString& path) {
    QNFile file;
    file.fileObject = platform::LocalFile::make(path);
    return file;
}

void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

// The blocks may run on another thread than the test, so both of them and the final checks take
// the mutex. The cancelled flag starts as true, so a later check for false proves that the
// completion block really wrote it.
struct CompressionJournal {
    std::mutex mutex;
    std::vector<double> progress;
    int completions = 0;
    bool succeeded = false;
    bool cancelled = true;
    QStringList paths;
    std::shared_ptr<QNLABaseWrapper> wrapper;
};

// The blocks hold a reference to the journal, not a copy, so the caller must keep it alive for as
// long as the operation can call them.
std::shared_ptr<QNAsyncCompressionOperation> compression(QNAsyncCompressionOperation::Parameters parameters,
                                                         CompressionJournal& journal) {
    auto operation = std::make_shared<QNAsyncCompressionOperation>(std::move(parameters));
    operation->compressionProgressBlock = [&journal](double value) {
        std::lock_guard lock(journal.mutex);
        journal.progress.push_back(value);
    };
    operation->compressionCompletionBlock = [&journal](bool succeeded, bool cancelled, QStringList paths,
                                                       std::shared_ptr<QNLABaseWrapper> wrapper) {
        std::lock_guard lock(journal.mutex);
        ++journal.completions;
        journal.succeeded = succeeded;
        journal.cancelled = cancelled;
        journal.paths = paths;
        journal.wrapper = wrapper;
    };
    return operation;
}

} // namespace

TEST(QNAsyncOperation, StateKeysAndTheRunFromReadyToFinished) {
    EXPECT_EQ(QNAsyncOperation::keyPath(QNAsyncOperation::State::ready), QStringLiteral("isReady"));
    EXPECT_EQ(QNAsyncOperation::keyPath(QNAsyncOperation::State::executing), QStringLiteral("isExecuting"));
    EXPECT_EQ(QNAsyncOperation::keyPath(QNAsyncOperation::State::finished), QStringLiteral("isFinished"));

    platform::OperationQueue queue(QStringLiteral("test"), 1);
    auto running = std::make_shared<ProbeOperation>();
    std::atomic<int> completions = 0;
    running->setCompletionBlock([&] { ++completions; });
    EXPECT_TRUE(running->isReady());
    queue.addOperation(running);
    // qWaitFor processes events until the condition holds or its time runs out, so work posted to
    // the main thread still runs while the test waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return running->isExecuting(); }));
    EXPECT_EQ(running->mainCalls, 1);
    EXPECT_FALSE(running->mainOnMainThread);

    // Cancelling a running operation leaves it running until its job completes.
    running->cancel();
    // Leaves time for a wrong early finish to show up before the state is checked.
    QTest::qWait(20);
    EXPECT_TRUE(running->isExecuting());
    EXPECT_EQ(queue.operationCount(), 1);
    EXPECT_EQ(completions, 0);
    running->complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.operationCount() == 0; }));
    EXPECT_EQ(completions, 1);
}

TEST(QNAsyncOperation, CancelWhileWaitingFinishesAtOnceWithoutMain) {
    // With a width of 1 the blocker holds the only slot, so the second operation cannot start
    // before it is cancelled.
    platform::OperationQueue queue(QStringLiteral("test"), 1);
    auto blocker = std::make_shared<ProbeOperation>();
    queue.addOperation(blocker);
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocker->isExecuting(); }));

    auto waiting = std::make_shared<ProbeOperation>();
    std::atomic<int> completions = 0;
    waiting->setCompletionBlock([&] { ++completions; });
    queue.addOperation(waiting);
    waiting->cancel();
    // Checked without any wait: cancel itself has to move a waiting operation to finished, take it
    // out of the queue and run its completion block before it returns.
    EXPECT_TRUE(waiting->isFinished());
    EXPECT_FALSE(waiting->isReady());
    EXPECT_EQ(queue.operationCount(), 1) << "the cancelled operation left the queue";
    EXPECT_EQ(completions, 1);

    blocker->complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.operationCount() == 0; }));
    // Checked only after the blocker has freed its slot, which is when a cancelled operation still
    // held by the queue would have been started.
    EXPECT_EQ(waiting->mainCalls, 0);
    EXPECT_TRUE(waiting->isFinished());
}

TEST(QNOperationQueueManager, QueueIsNamedAndAsWideAsTheSettingWasWhenMade) {
    // Stored value and expected width: nothing stored gives 3, numbers are held between 1 and 10
    // (0 and -4 become 1, 50 becomes 10), and a string gives 3 even when it spells a number.
    const std::pair<QVariant, int> cases[] = {
        {QVariant(), 3}, {2, 2}, {0, 1}, {-4, 1}, {50, 10}, {QStringLiteral("7"), 3},
    };
    for (const auto& [stored, width] : cases) {
        QNDefaults::set(stored, QStringLiteral("MaximumTasks"));
        QNOperationQueueManager manager;
        EXPECT_EQ(manager.actionQueue().maxConcurrentOperationCount(), width)
            << stored.toString().toStdString();
        EXPECT_EQ(manager.actionQueue().name(), QStringLiteral("com.qn.queue.default"));
        // Changing the setting to 9 after the manager exists must not alter its queue; 9 differs
        // from every expected width, so a second read would show.
        QNDefaults::set(9, QStringLiteral("MaximumTasks"));
        EXPECT_EQ(manager.actionQueue().maxConcurrentOperationCount(), width) << "read once";
    }
}

TEST(QNAsyncCompressionOperation, ProgressPassesGrowthAndEveryZeroOrUnknown) {
    CompressionJournal journal;
    auto operation = compression({{}, QStringLiteral("/nowhere/x.zip")}, journal);
    // Growth must exceed 0.001: 0.001 is dropped, 0.0011 passes, and 0.0015 is dropped for being
    // only 0.0004 higher. Each 0.0 and -1.0 passes, repeats included. After 0.5 both 0.4 and the
    // second 0.5 are dropped, which shows that a dropped value does not become the new point of
    // comparison.
    for (const double value : {0.001, 0.0011, 0.0015, 0.0, -1.0, -1.0, 0.0, 0.0022, 0.5, 0.4, 0.5, 1.0})
        operation->handleProgress(value);
    EXPECT_EQ(journal.progress, (std::vector<double>{0.0011, 0.0, -1.0, -1.0, 0.0, 0.0022, 0.5, 1.0}));
}

TEST(QNAsyncCompressionOperation, ArchiveNameLosesOnlyItsLastExtension) {
    // Only the text after the last dot goes, so "backup.tar.gz" keeps ".tar". A leading dot does
    // not start an extension, so ".hidden" stays whole.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/backup.tar.gz", "backup.tar"}, {"/a/report.zip", "report"}, {"/a/plain", "plain"},
        {"/a/my files.zip", "my files"},    {"/a/.hidden", ".hidden"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(QNAsyncCompressionOperation::archiveBaseName(QLatin1String(path)), QLatin1String(name))
            << path;
}

TEST(QNAsyncCompressionOperation, WritesARealZipThroughTheQueue) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("compress"));
    write(folder + "/one.txt", QByteArray(200000, 'a'));
    write(folder + "/two.txt", "second file\n");
    const QString archive = folder + "/out/result.zip";
    // The target folder is made up front, so the operation only has to create the archive itself.
    QDir().mkpath(folder + "/out");

    CompressionJournal journal;
    auto operation =
        compression({{record(folder + "/one.txt"), record(folder + "/two.txt")}, archive, {}, 5, 0}, journal);
    std::atomic<int> platformCompletions = 0;
    operation->setCompletionBlock([&] { ++platformCompletions; });
    QNOperationQueueManager manager;
    manager.actionQueue().addOperation(operation);
    // Waits for the queue-level completion block rather than the operation's own. The checks below
    // then require that the own block has already run exactly once by this point.
    ASSERT_TRUE(QTest::qWaitFor([&] { return platformCompletions == 1; }, 30000));

    std::lock_guard lock(journal.mutex);
    EXPECT_EQ(journal.completions, 1);
    EXPECT_TRUE(journal.succeeded);
    EXPECT_FALSE(journal.cancelled);
    EXPECT_EQ(journal.paths, QStringList{archive});
    ASSERT_TRUE(journal.wrapper);
    // any_cast needs the exact boxed type and throws on any other, so this also checks that the
    // wrapper carries a vector of the two source rows.
    const auto boxed = std::any_cast<std::vector<QNFile>>(journal.wrapper->archiveObject());
    EXPECT_EQ(boxed.size(), 2u);
    EXPECT_EQ(manager.actionQueue().operationCount(), 0);
    for (size_t i = 1; i < journal.progress.size(); ++i) {
        // Zero and negative values pass without having grown, so only neighbouring positive values
        // have to be more than 0.001 apart.
        if (journal.progress[i] > 0 && journal.progress[i - 1] > 0) {
            EXPECT_GT(journal.progress[i] - journal.progress[i - 1], 0.001);
        }
    }

    QProcess unzip;
    // An independent tool reads the archive back; -Z1 prints one entry name per line. The names
    // are sorted before the comparison because entry order is not part of the check.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    ASSERT_TRUE(unzip.waitForFinished());
    EXPECT_EQ(unzip.exitCode(), 0);
    QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    names.sort();
    EXPECT_EQ(names, (QStringList{"one.txt", "two.txt"}));
}

TEST(QNAsyncCompressionOperation, CancelledBeforeItStartsWritesNothingAndCallsNoBlock) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("cancelled"));
    write(folder + "/one.txt", "x");
    platform::OperationQueue queue(QStringLiteral("test"), 1);
    auto blocker = std::make_shared<ProbeOperation>();
    queue.addOperation(blocker);
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocker->isExecuting(); }));

    CompressionJournal journal;
    auto operation = compression({{record(folder + "/one.txt")}, folder + "/never.zip"}, journal);
    std::atomic<int> platformCompletions = 0;
    operation->setCompletionBlock([&] { ++platformCompletions; });
    queue.addOperation(operation);
    // The blocker still holds the only slot, so this cancel reaches an operation that has not
    // started.
    operation->cancel();
    blocker->complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.operationCount() == 0; }));
    // Keeps the event loop turning a little longer, so a block posted late would still land in the
    // journal before it is checked to be empty.
    QTest::qWait(50);
    EXPECT_EQ(platformCompletions, 1);
    EXPECT_EQ(journal.completions, 0);
    EXPECT_TRUE(journal.progress.empty());
    EXPECT_FALSE(QFile::exists(folder + "/never.zip"));
}

namespace {

/// What the main page would see of one extraction.
struct ExtractionJournal {
    QStringList events;
    std::vector<double> progress;
    bool startedOnMainThread = false;
    bool completedOnMainThread = false;
    bool succeeded = false;
    bool cancelled = false;
    std::optional<QString> resultPath;
    std::shared_ptr<QNLABaseWrapper> wrapper;
};

// Wires every block to one journal so that their relative order can be checked. The journal is
// held by reference and must outlive the operation and anything still queued in the main event
// loop.
std::shared_ptr<QNAsyncExtractionOperation> extraction(QNAsyncExtractionOperation::Parameters parameters,
                                                       ExtractionJournal& journal) {
    auto operation = std::make_shared<QNAsyncExtractionOperation>(std::move(parameters));
    auto onMain = [] { return QThread::currentThread() == QCoreApplication::instance()->thread(); };
    operation->startedParsingBlock = [&journal, onMain] {
        journal.events << QStringLiteral("started");
        journal.startedOnMainThread = onMain();
    };
    operation->extractionProgressBlock = [&journal](double fraction) {
        // A run of progress reports is recorded as one event, so the list shows the order of
        // phases and does not depend on how many reports came. The values themselves are all kept
        // in the separate vector.
        if (journal.events.isEmpty() || journal.events.last() != QLatin1String("progress"))
            journal.events << QStringLiteral("progress");
        journal.progress.push_back(fraction);
    };
    operation->extractionCompletionBlock = [&journal, onMain](bool succeeded, bool cancelled,
                                                              std::optional<QString> resultPath,
                                                              std::shared_ptr<QNLABaseWrapper> wrapper) {
        journal.events << QStringLiteral("completed");
        journal.completedOnMainThread = onMain();
        journal.succeeded = succeeded;
        journal.cancelled = cancelled;
        journal.resultPath = resultPath;
        journal.wrapper = wrapper;
    };
    operation->setCompletionBlock([&journal] {
        // The entry is posted to the main thread's event loop instead of being added directly. It
        // therefore comes after anything posted there earlier, such as the operation's own
        // completion, and the list is changed on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&journal] { journal.events << QStringLiteral("platform"); },
            Qt::QueuedConnection);
    });
    return operation;
}

// The working folder decides the entry names, because relative arguments are stored as given.
// Returns false when the tool cannot start, needs more than 30 seconds or exits with an error.
bool zip(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("zip"), arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

/// Answers password questions only when the test lets it.
class HeldDelegate : public QNLAWrapperDelegate {
public:
    // Blocks the thread that asks until release is called. The asked flag is raised first, so the
    // test can tell that the job has reached this point and is held here.
    QNPasswordAnswer unarchiverNeedPassword(QNLAWrapper&) override {
        m_asked = true;
        std::unique_lock lock(m_mutex);
        // The predicate makes an earlier release count and ignores spurious wake-ups.
        m_changed.wait(lock, [this] { return m_released.load(); });
        return QNPasswordAnswer::password({});
    }
    bool asked() const { return m_asked; }
    // The flag is set before the lock is taken. A waiter that has just seen false still holds the
    // mutex until it sleeps, so the notification cannot slip in between its check and its wait.
    void release() {
        m_released = true;
        std::lock_guard lock(m_mutex);
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::atomic<bool> m_asked = false;
    std::atomic<bool> m_released = false;
};

} // namespace

TEST(QNAsyncExtractionOperation, ExtractsARealArchiveAndReportsInOrder) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("extract"));
    QDir().mkpath(folder + "/src/docs");
    write(folder + "/src/docs/a.txt", QByteArray(400000, 'a'));
    write(folder + "/src/docs/b.txt", "bee\n");
    // Run from the src folder, so the entries start with "docs/" and not with the full path.
    ASSERT_TRUE(zip(folder + "/src", {QStringLiteral("-qr"), folder + "/docs.zip", QStringLiteral("docs")}));
    QDir().mkpath(folder + "/out");

    ExtractionJournal journal;
    const QNFile file = record(folder + "/docs.zip");
    auto operation = extraction({{.qnFile = file, .desDir = folder + "/out"}}, journal);
    QNOperationQueueManager manager;
    manager.actionQueue().addOperation(operation);
    ASSERT_TRUE(QTest::qWaitFor([&] { return journal.events.contains(QStringLiteral("platform")); }, 30000));

    EXPECT_EQ(journal.events.first(), QStringLiteral("started"));
    // Only the first and the last two events are pinned down; whatever progress was reported lies
    // between them.
    EXPECT_EQ(journal.events.mid(journal.events.size() - 2), (QStringList{"completed", "platform"}));
    EXPECT_TRUE(journal.startedOnMainThread);
    EXPECT_TRUE(journal.completedOnMainThread);
    EXPECT_TRUE(journal.succeeded);
    EXPECT_FALSE(journal.cancelled);
    ASSERT_TRUE(journal.resultPath);
    // The result path is the folder that directly holds a.txt, not the destination given to the
    // operation. The full 400000 bytes show that the content was written out, not just the name.
    EXPECT_EQ(QFileInfo(*journal.resultPath + "/a.txt").size(), 400000);
    ASSERT_TRUE(journal.wrapper);
    EXPECT_TRUE(std::any_cast<QNFile>(journal.wrapper->archiveObject()) == file);
    for (size_t i = 1; i < journal.progress.size(); ++i)
        EXPECT_GT(journal.progress[i] - journal.progress[i - 1], 0.001);
    EXPECT_EQ(manager.actionQueue().operationCount(), 0);
    EXPECT_TRUE(QFile::exists(folder + "/docs.zip")) << "kept unless asked to delete it";
}

TEST(QNAsyncExtractionOperation, ProgressPassesOnlyGrowthOfMoreThanOneThousandth) {
    ExtractionJournal journal;
    auto operation = extraction(
        {{.qnFile = record(QStringLiteral("/nowhere/a.zip")), .desDir = QStringLiteral("/nowhere")}},
        journal);
    // The first value, 0.001, does not exceed the threshold and is dropped. After 0.0011, the
    // repeat and 0.0015 add too little, while 0.0022 is 0.0011 higher and passes. The fall to 0.4
    // is dropped and leaves 0.5 as the mark, so the second 0.5 is dropped as well.
    for (const double fraction : {0.001, 0.0011, 0.0011, 0.0015, 0.0022, 0.5, 0.4, 0.5, 1.0})
        operation->handleProgress(fraction);
    EXPECT_EQ(journal.progress, (std::vector<double>{0.0011, 0.0022, 0.5, 1.0}));
}

TEST(QNAsyncExtractionOperation, CancelledWhileWaitingNeverReachesTheLibrary) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("waiting"));
    write(folder + "/src.txt", "x");
    ASSERT_TRUE(zip(folder, {QStringLiteral("-q"), folder + "/w.zip", QStringLiteral("src.txt")}));
    QDir().mkpath(folder + "/out");
    platform::OperationQueue queue(QStringLiteral("test"), 1);
    auto blocker = std::make_shared<ProbeOperation>();
    queue.addOperation(blocker);
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocker->isExecuting(); }));

    ExtractionJournal journal;
    auto operation = extraction({{.qnFile = record(folder + "/w.zip"), .desDir = folder + "/out"}}, journal);
    queue.addOperation(operation);
    // Comes while the blocker is still executing; completing the blocker first would let the
    // extraction start.
    operation->cancel();
    blocker->complete();
    // Waiting for the queue to empty would not be enough, since the "platform" entry is posted and
    // appears only when the event loop reaches it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return journal.events.contains(QStringLiteral("platform")); }));
    QTest::qWait(100);
    EXPECT_EQ(journal.events, QStringList{"platform"}) << "none of the operation's own blocks ran";
    EXPECT_TRUE(QDir(folder + "/out").isEmpty());
}

TEST(QNAsyncExtractionOperation, CancelledWhileRunningStaysUntilTheJobCompletesCancelled) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("running"));
    write(folder + "/secret.txt", "hidden");
    // The archive is encrypted with "right" while the job below is given only "wrong", so it has
    // to turn to the delegate. That is what holds it in the middle of its run.
    ASSERT_TRUE(zip(folder, {QStringLiteral("-q"), QStringLiteral("-P"), QStringLiteral("right"),
                             folder + "/locked.zip", QStringLiteral("secret.txt")}));
    QDir().mkpath(folder + "/out");

    auto delegate = std::make_shared<HeldDelegate>();
    ExtractionJournal journal;
    auto operation = extraction({{.qnFile = record(folder + "/locked.zip"),
                                  .desDir = folder + "/out",
                                  .allSavedPasswords = {"wrong"}},
                                 false,
                                 delegate},
                                journal);
    QNOperationQueueManager manager;
    manager.actionQueue().addOperation(operation);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->asked(); }, 30000));

    operation->cancel();
    // On a running operation cancel passes the stop request to the wrapper at once, but the state
    // stays executing because the job's thread is still held in the delegate.
    EXPECT_TRUE(operation->wrapper()->isStop());
    QTest::qWait(50);
    EXPECT_TRUE(operation->isExecuting());
    EXPECT_EQ(manager.actionQueue().operationCount(), 1) << "a running job keeps its place";
    // Must follow the checks above, since the job can go on and finish as soon as its thread is
    // let go.
    delegate->release();

    ASSERT_TRUE(QTest::qWaitFor([&] { return journal.events.contains(QStringLiteral("platform")); }, 30000));
    // The cancelled outcome still arrives through the completion block, unlike a cancel before the
    // start, where none of the operation's blocks run.
    EXPECT_TRUE(journal.cancelled);
    EXPECT_FALSE(journal.succeeded);
    EXPECT_EQ(journal.events.mid(journal.events.size() - 2), (QStringList{"completed", "platform"}));
    EXPECT_EQ(manager.actionQueue().operationCount(), 0);
}
