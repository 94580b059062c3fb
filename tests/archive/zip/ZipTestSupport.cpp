/*
 * Runs one compression to its end, runs outside programs, and makes repeatable file contents for
 * the zip tests. runZip turns the library's callbacks into a single returned record: the handlers
 * fill it under a mutex while the caller waits on a condition variable. The content makers depend
 * only on size and seed, so a test sees the same bytes on every run.
 */
#include "tests/archive/zip/ZipTestSupport.h"

#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <thread>

ZipRun runZip(QNLAZipRequest request, std::function<bool(double)> stopWhen, std::chrono::seconds timeout) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        ZipRun run;
        std::optional<std::chrono::steady_clock::time_point> stoppedAt;
    };
    // The handlers share ownership of the state, because after a timeout the job may still call
    // them when this function has returned.
    auto shared = std::make_shared<Shared>();
    QNLAZipHandlers handlers;
    handlers.progress = [shared, stopWhen](double value, QNLAWrapper& wrapper) {
        std::lock_guard lock(shared->mutex);
        shared->run.progress.push_back(value);
        // Only the first true answer stops the job. The clock starts before setIsStop, so the
        // measured time includes the stop request itself.
        if (stopWhen && !shared->stoppedAt && stopWhen(value)) {
            shared->stoppedAt = std::chrono::steady_clock::now();
            wrapper.setIsStop(true);
        }
    };
    handlers.compelete = [shared](bool succeeded, bool cancelled, std::optional<QString> path,
                                  QNLABaseWrapper&) {
        std::lock_guard lock(shared->mutex);
        ++shared->run.completions;
        shared->run.succeeded = succeeded;
        shared->run.cancelled = cancelled;
        shared->run.path = std::move(path);
        if (shared->stoppedAt)
            shared->run.stopToCompletion =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - *shared->stoppedAt).count();
        shared->changed.notify_all();
    };
    QNLAWrapper::create()->archiveZipFile(std::move(request), std::move(handlers));

    std::unique_lock lock(shared->mutex);
    const bool done = shared->changed.wait_for(lock, timeout, [&] { return shared->run.completions > 0; });
    EXPECT_TRUE(done) << "no completion";
    // The lock is released during the pause, or a second completion would be kept waiting and not
    // be counted.
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    lock.lock();
    return shared->run;
}

Command runCommand(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Command result;
    if (!process.waitForStarted()) {
        result.output = program + QStringLiteral(" did not start");
        return result;
    }
    if (!input.isEmpty())
        process.write(input);
    // A program that reads its standard input to the end would otherwise keep waiting for more.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    // A crash yields -1, the same as a program that did not start, so neither can pass for exit
    // code 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

QString zipcheck() {
    return TestSession::sourceDir() + QStringLiteral("/tests/archive/zip/zipcheck.py");
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Missing parent folders are created first. A failed assertion leaves only this helper, and the
// calling test carries on.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray sampleText(qsizetype size, unsigned seed) {
    static const char* words[] = {"archive", "volume", "deflate", "entry", "folder", "the", "of", "and",
                                  "name",    "time",   "byte",    "zip",   "read",   "a",   "in", "write"};
    std::mt19937 rng(seed);
    QByteArray out;
    // The last round may overshoot by at most 13 bytes: a seven-letter word, a separator and five
    // digits. The spare 16 cover that until truncate cuts the excess.
    out.reserve(size + 16);
    while (out.size() < size) {
        out += words[rng() % 16];
        out += (rng() % 11 == 0) ? '\n' : ' ';
        if (rng() % 7 == 0)
            out += QByteArray::number(rng() % 100000);
    }
    out.truncate(size);
    return out;
}

QByteArray randomBytes(qsizetype size, unsigned seed) {
    std::mt19937 rng(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (auto& c : out)
        c = static_cast<char>(rng());
    return out;
}
