// How the main window answers while three large jobs run: two extractions of an encrypted zip
// of MB megabytes (files of one megabyte, half of them random, half text) whose password the
// password book remembers, and the compression of the same files, on the real window, the real
// library and a real password book. Measures how late a 10 ms timer of the
// main loop fires and how long a key press posted to the file list waits until it has been
// handled, first with nothing running, then while the jobs run. Prints milliseconds.
//   busy-window-bench [MB] [FOLDER]   (offscreen by default; a fresh temporary folder without one;
//                                      the sources and the archive are kept in FOLDER and reused)
#include "app/Common/Operations/QNOperationQueueManager.h"
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/ViewControllers/AppDelegate.h"
#include "app/ViewControllers/MainPage/FileTableView.h"
#include "app/ViewControllers/MainPage/QNCompressionWorkflow.h"
#include "app/ViewControllers/MainPage/QNExtractionWorkflow.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "app/ViewControllers/MainWindowController.h"
#include "archive/QNLAWrapper.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void report(const char* what, std::vector<double> values) {
    if (values.empty()) {
        std::printf("  %-34s none\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    auto at = [&](double share) {
        return values[std::min(values.size() - 1, std::size_t(share * values.size()))];
    };
    std::printf("  %-34s median %6.2f  p99 %7.2f  max %7.2f  (%zu samples)\n", what, at(0.5), at(0.99),
                values.back(), values.size());
}

// Files of one megabyte, every other one random, the rest text, under `folder`/sources.
QString makeSources(const QString& folder, int megabytes) {
    const QString sources = folder + QStringLiteral("/sources");
    QDir().mkpath(sources);
    QRandomGenerator generator(5);
    QByteArray text;
    while (text.size() < 1'000'000)
        text += QByteArray::number(generator.generate()) + " words of a text file that compresses well\n";
    text.truncate(1'000'000);
    for (int i = 0; i < megabytes; ++i) {
        const QString path =
            sources +
            QStringLiteral("/part-%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(i % 2 ? "txt" : "bin");
        if (QFileInfo(path).size() == 1'000'000)
            continue;
        QByteArray bytes = text;
        if (i % 2 == 0)
            generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    return sources;
}

bool makeArchive(const QString& sources, const QString& archive, const QString& password) {
    if (QFileInfo::exists(archive))
        return true;
    std::promise<bool> done;
    QNLAZipRequest request;
    request.sourcePaths = {sources};
    request.desPath = archive;
    request.desName = QFileInfo(archive).completeBaseName();
    request.level = 5;
    request.pwd = password;
    QNLAZipHandlers handlers;
    handlers.compelete = [&](bool succeeded, bool, std::optional<QString>, QNLABaseWrapper&) {
        done.set_value(succeeded);
    };
    QNLAWrapper::create()->archiveZipFile(std::move(request), std::move(handlers));
    return done.get_future().get();
}

// Posts a key press to the list now and then and times it from posting to the end of its
// handling; a 10 ms timer of the main loop notes how late it fires.
class Probe : public QObject {
public:
    explicit Probe(QWidget* target)
        : m_target(target) {
        m_target->installEventFilter(this);
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(10);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            const Clock::time_point now = Clock::now();
            if (m_lastTick) {
                lateness.push_back(std::max(0.0, ms(now - *m_lastTick) - 10.0));
                if (lateness.back() > 15 && qEnvironmentVariableIsSet("BUSY_WINDOW_BENCH_TRACE"))
                    std::printf("late by %.1f ms at %.0f ms\n", lateness.back(), ms(now - m_started));
            }
            m_lastTick = now;
            lastTickNs = now.time_since_epoch().count();
            if (++m_ticks % 10 == 0 && !m_posted) {
                m_posted = now;
                QCoreApplication::postEvent(
                    m_target, new QKeyEvent(QEvent::KeyPress, m_down ? Qt::Key_Down : Qt::Key_Up, {}));
                m_down = !m_down;
            }
        });
    }
    void start() {
        m_started = Clock::now();
        lateness.clear();
        input.clear();
        m_lastTick.reset();
        m_tick.start();
    }
    void stop() { m_tick.stop(); }

    std::vector<double> lateness;
    std::vector<double> input;
    std::atomic<qint64> lastTickNs{0};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_target || event->type() != QEvent::KeyPress || !m_posted || m_handling)
            return false;
        m_handling = true;
        watched->event(event);
        m_handling = false;
        input.push_back(ms(Clock::now() - *m_posted));
        m_posted.reset();
        return true;
    }

private:
    QWidget* m_target;
    QTimer m_tick;
    Clock::time_point m_started;
    std::optional<Clock::time_point> m_lastTick;
    std::optional<Clock::time_point> m_posted;
    int m_ticks = 0;
    bool m_down = true;
    bool m_handling = false;
};

// Runs the main loop, as the application does, until `done` says so.
void runUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(20);
    loop.exec();
}

// With BUSY_WINDOW_BENCH_TRACE set: when the main loop has not ticked for 50 ms, says what the
// main thread is doing in the kernel, to find what holds it.
class Watchdog {
public:
    explicit Watchdog(std::atomic<qint64>& lastTick)
        : m_lastTick(lastTick)
        , m_mainThread(::gettid()) {
        if (!qEnvironmentVariableIsSet("BUSY_WINDOW_BENCH_TRACE"))
            return;
        m_thread = std::thread([this] {
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
                const qint64 now = Clock::now().time_since_epoch().count();
                if (m_lastTick == 0 || now - m_lastTick < 50'000'000 || m_reported == m_lastTick)
                    continue;
                m_reported = m_lastTick.load();
                for (const char* what : {"syscall", "stack", "wchan"}) {
                    QFile file(
                        QStringLiteral("/proc/self/task/%1/%2").arg(m_mainThread).arg(QLatin1String(what)));
                    if (file.open(QIODevice::ReadOnly))
                        std::printf("main thread %s: %s\n", what,
                                    file.readAll().trimmed().replace('\n', " | ").constData());
                }
            }
        });
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<qint64>& m_lastTick;
    pid_t m_mainThread;
    qint64 m_reported = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void runFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    runUntil([&] { return clock.elapsed() >= milliseconds; });
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Braxen"));
    const int megabytes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 300;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    // The benchmark's own settings, so that nothing is revealed, minimised or asked.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    QNDefaults::set(false, QStringLiteral("autoExitOnTaskCompletion"));
    QNDefaults::set(false, QStringLiteral("OpenTargetExtractFolder"));
    QNDefaults::set(false, QStringLiteral("OpenTargetCompressFolder"));
    QNDefaults::set(false, QStringLiteral("CheckSuspiciousFile"));
    QNDefaults::set(3, QStringLiteral("MaximumTasks"));
    QNDefaults::set(true, QStringLiteral("kRememberUnarchivePassword"));

    QElapsedTimer clock;
    clock.start();
    const QString sources = makeSources(folder, megabytes);
    const QString first = folder + QStringLiteral("/first-%1.zip").arg(megabytes);
    // Encrypted, with its password remembered, so that each extraction's end records it.
    const QString password = QStringLiteral("bench password");
    if (!makeArchive(sources, first, password)) {
        std::fprintf(stderr, "could not make the archive\n");
        return 1;
    }
    const QString second = folder + QStringLiteral("/second-%1.zip").arg(megabytes);
    if (!QFileInfo::exists(second))
        QFile::copy(first, second);
    const QString out = folder + QStringLiteral("/out");
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QNDefaults::set(out, QStringLiteral("FilesExtractFolder"));
    std::printf("%d MB of sources and their archive (%.0f MB) ready after %lld ms\n", megabytes,
                double(QFileInfo(first).size()) / 1e6, static_cast<long long>(clock.elapsed()));

    for (const QString& archive : {first, second})
        QNPasswordManager::shared().updatePasswordWithUrl(
            QUrl::fromLocalFile(archive), QFileInfo(archive).fileName(), QFileInfo(archive).size(), password);

    AppDelegate delegate;
    delegate.showMainWindowAtStart();
    QNViewController* page = delegate.mainWindowController()->qnViewController();
    QNFileListViewController* list = page->fileListViewController();
    list->appendFiles(
        {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl::fromLocalFile(sources)});
    runFor(300);
    FileTableView* table = list->tableView();
    table->setFocus();
    Probe probe(table);
    auto watchdog = std::make_unique<Watchdog>(probe.lastTickNs);

    probe.start();
    runFor(2000);
    probe.stop();
    std::printf("idle, 2 s:\n");
    report("timer lateness (ms)", probe.lateness);
    report("key press posted to handled (ms)", probe.input);

    probe.start();
    clock.restart();
    page->extractTargetFiles({page->files()[0], page->files()[1]});
    page->compression()->compress({page->files()[2]}, out + QStringLiteral("/Sources.zip"), QString());
    const auto& queue = page->operationQueueManager().actionQueue();
    runUntil([&] { return queue.operationCount() == 0 && page->compression()->unfinishedPaths().isEmpty(); });
    probe.stop();
    watchdog.reset();
    const qint64 took = clock.elapsed();
    int done = 0;
    for (const QNFile& file : page->files())
        done += file.actionStatus == QNFileActionStatus::extractingDone ||
                file.actionStatus == QNFileActionStatus::compressingDone;
    std::printf("two extractions and a compression, %lld ms (%d of 3 succeeded):\n",
                static_cast<long long>(took), done);
    report("timer lateness (ms)", probe.lateness);
    report("key press posted to handled (ms)", probe.input);
    QDir(out).removeRecursively();
    return done == 3 ? 0 : 1;
}
