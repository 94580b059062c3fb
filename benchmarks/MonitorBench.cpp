// Measures the processor time the download monitor spends on an idle folder, then how long a new
// archive takes to be announced. Run by benchmarks/monitor-idle inside a throw-away home.
//
//     monitor-bench FOLDER SECONDS [--listing]
//
// --listing measures, for comparison, a loop that lists the whole folder every interval.

#include "app/Common/Monitoring/QNMonitorDownloads.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sys/resource.h>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

// Adds user and system time over all threads of the process, so work done on other threads while
// the main one sleeps is counted. The value runs from process start, so callers subtract two
// readings.
double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds are summed apart: 1 s 250,000 us of user time and 0 s 500,000 us of
    // system time give 1 + 0.75 = 1.75.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// For example, 0.006 s of processor time in 60 s prints as 0.0100% of one core.
void report(const char* what, double cpu, double wall) {
    std::printf("%s: %.3f s of processor time in %.1f s: %.4f%% of one core\n", what, cpu, wall,
                100.0 * cpu / wall);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: monitor-bench FOLDER SECONDS [--listing]\n");
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath();
    const int seconds = args[2].toInt();
    const bool listing = args.contains(QStringLiteral("--listing"));

    // This branch returns before the monitor is touched, so the two ways of watching are measured
    // in separate runs.
    if (listing) {
        // Every interval, every name of the folder, as plain polling does.
        const double cpu0 = cpuSeconds();
        const auto start = Clock::now();
        while (Clock::now() - start < std::chrono::seconds(seconds)) {
            const QStringList names =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            (void)names;
            // The sleep follows the listing, so a round lasts the interval plus the listing time
            // and the last one may overrun. The report therefore divides by the measured time, not
            // by the requested seconds.
            std::this_thread::sleep_for(QNMonitorDownloads::interval);
        }
        report("listing every interval", cpuSeconds() - cpu0,
               std::chrono::duration<double>(Clock::now() - start).count());
        return 0;
    }

    QNBookMarkCacher::shared().store({QUrl::fromLocalFile(folder)});
    QNDefaults::set(folder, QStringLiteral("DownloadFolder"));

    std::mutex mutex;
    std::condition_variable announced;
    QStringList paths;
    // Registered before the monitor starts, so no early announcement is missed. The mutex guards
    // the paths in case the handler runs on another thread than the wait below.
    platform::NotificationCenter::defaultCenter().addObserver(
        kQNMonitorDownloadsNewArchiveFile, nullptr, nullptr, [&](const platform::Notification& notification) {
            std::lock_guard lock(mutex);
            paths = notification.userInfo.value(QNMonitorDownloads::archivePathsKey).toStringList();
            announced.notify_all();
        });

    auto& monitor = QNMonitorDownloads::shared();
    const double beforeStart = cpuSeconds();
    const auto started = Clock::now();
    monitor.startMonitor();
    // The flag is looked at every 5 ms, so the printed time until polling is that coarse.
    while (!monitor.isMonitoring())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::printf("start: %.3f s of processor time, %.3f s until polling, %lld archives among the entries\n",
                cpuSeconds() - beforeStart, std::chrono::duration<double>(Clock::now() - started).count(),
                qlonglong(monitor.downloadsZipFiles().size()));

    // A folder changed in the last seconds is listed again a few times; idle begins after.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double cpu0 = cpuSeconds();
    const auto idleStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    report("idle monitor", cpuSeconds() - cpu0,
           std::chrono::duration<double>(Clock::now() - idleStart).count());

    // The inner block closes the file, which flushes its buffered bytes, before the clock for the
    // announcement starts. The content is 4096 letters, so the name alone marks it as an archive.
    const QString arrival = folder + QStringLiteral("/arrived-during-benchmark.zip");
    {
        QFile file(arrival);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'z')) != 4096)
            return 1;
    }
    const auto written = Clock::now();
    std::unique_lock lock(mutex);
    // The condition is tested before the first wait, so an announcement that came earlier is not
    // lost. Waiting releases the mutex, which lets the handler fill the paths.
    if (!announced.wait_for(lock, std::chrono::seconds(15), [&] { return !paths.isEmpty(); })) {
        std::printf("the new archive was not announced\n");
        return 1;
    }
    std::printf("a new archive announced %.2f s after it was written\n",
                std::chrono::duration<double>(Clock::now() - written).count());
    // Released before stopping, so that a handler still waiting for the mutex can finish while the
    // monitor shuts down.
    lock.unlock();
    monitor.stopMonitor();
    return 0;
}
