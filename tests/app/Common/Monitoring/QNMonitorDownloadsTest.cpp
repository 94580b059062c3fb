#include "app/Common/Monitoring/QNMonitorDownloads.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "platform/core/NotificationCenter.h"
#include "tests/support/TestSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

QNMonitorDownloads& monitor() {
    return QNMonitorDownloads::shared();
}

// Long enough for any tick to have come and a complete file to have settled.
constexpr auto settled = 2 * QNMonitorDownloads::interval + 1500ms;

struct Report {
    QStringList paths;
    QList<qint64> sizes; // of each path when it was announced
    Clock::time_point at;
    bool onMainThread = false;
};

// Every announcement of new archives, as observers see it.
class Reports {
public:
    Reports() {
        m_id = center().addObserver(
            kQNMonitorDownloadsNewArchiveFile, nullptr, nullptr,
            [this](const platform::Notification& notification) {
                Report report;
                report.paths =
                    notification.userInfo.value(QNMonitorDownloads::archivePathsKey).toStringList();
                report.paths.sort();
                for (const QString& path : report.paths)
                    report.sizes << QFileInfo(path).size();
                report.at = Clock::now();
                report.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                std::lock_guard lock(m_mutex);
                m_reports.push_back(report);
                m_changed.notify_all();
            });
    }
    ~Reports() { center().removeObserver(m_id); }

    std::vector<Report> waitFor(size_t count, std::chrono::milliseconds timeout = settled) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, timeout, [&] { return m_reports.size() >= count; });
        return m_reports;
    }
    std::vector<Report> all() {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }

private:
    static platform::NotificationCenter& center() { return platform::NotificationCenter::defaultCenter(); }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Report> m_reports;
    platform::NotificationCenter::ObserverId m_id = 0;
};

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
    const auto end = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void write(const QString& path, const QByteArray& data = QByteArray(1000, 'x')) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

// A download folder the user granted and chose.
struct Downloads {
    QString path;
    explicit Downloads(const QString& name = QStringLiteral("Downloads"))
        : path(TestSession::instance().makeFolder(name)) {
        QNBookMarkCacher::shared().store({QUrl::fromLocalFile(path)});
        choose();
    }
    void choose() const { QNDefaults::set(path, QStringLiteral("DownloadFolder")); }
    QString operator/(const QString& name) const { return path + QLatin1Char('/') + name; }
};

void startAndWait() {
    monitor().startMonitor();
    ASSERT_TRUE(waitUntil([] { return monitor().isMonitoring(); }));
}

// The monitor is the process's own; each test is a process of its own, but stops it anyway.
struct StopAtEnd {
    ~StopAtEnd() { monitor().stopMonitor(); }
};

} // namespace

TEST(QNMonitorDownloads, AnnouncesANewArchiveOnceWhenCompleteAndNothingElse) {
    StopAtEnd stop;
    Downloads downloads;
    write(downloads / "present.zip");
    Reports reports;
    startAndWait();
    EXPECT_EQ(monitor().downloadsZipFiles(), QSet<QString>{"present.zip"});

    // Things that are no archives of the monitored folder itself.
    write(downloads / "notes.txt");
    write(downloads / "shouted.ZIP");
    write(downloads / "get.zip.part");
    QDir().mkpath(downloads / "sub");
    write(downloads / "sub/inner.zip");

    // A download that arrives slowly, in pieces, for longer than one interval.
    const QByteArray piece(64 * 1024, 'p');
    constexpr int pieces = 12;
    {
        QFile slow(downloads / "slow.zip");
        ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
        for (int i = 0; i < pieces; ++i) {
            ASSERT_EQ(slow.write(piece), piece.size());
            slow.flush();
            std::this_thread::sleep_for(350ms);
        }
    }
    const auto written = Clock::now();
    EXPECT_TRUE(reports.all().empty()) << "announced while it was still being written";

    auto seen = reports.waitFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].paths, QStringList{downloads / "slow.zip"});
    EXPECT_EQ(seen[0].sizes, QList<qint64>{pieces * piece.size()});
    EXPECT_GE(seen[0].at, written);
    EXPECT_FALSE(seen[0].onMainThread);

    // A folder named like an archive counts too.
    QDir().mkpath(downloads / "photos.zip");
    seen = reports.waitFor(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].paths, QStringList{downloads / "photos.zip"});

    std::this_thread::sleep_for(settled);
    EXPECT_EQ(reports.all().size(), 2u) << "announced again";
    EXPECT_EQ(monitor().downloadsZipFiles(), (QSet<QString>{"present.zip", "slow.zip", "photos.zip"}));
}

TEST(QNMonitorDownloads, AnEmptyPlaceholderWaitsForItsData) {
    StopAtEnd stop;
    Downloads downloads;
    Reports reports;
    startAndWait();
    // Some browsers make the final name empty at once and move the data over it at the end.
    write(downloads / "big.7z", QByteArray());
    write(downloads / "big.7z.part", QByteArray(5000, 'd'));
    std::this_thread::sleep_for(settled);
    EXPECT_TRUE(reports.all().empty());

    ASSERT_EQ(::rename(QFile::encodeName(downloads / "big.7z.part").constData(),
                       QFile::encodeName(downloads / "big.7z").constData()),
              0);
    const auto seen = reports.waitFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].paths, QStringList{downloads / "big.7z"});
    EXPECT_EQ(seen[0].sizes, QList<qint64>{5000});
}

TEST(QNMonitorDownloads, ComparesByCountSoAReplacedArchiveIsNotNew) {
    StopAtEnd stop;
    Downloads downloads;
    write(downloads / "a.zip");
    Reports reports;
    startAndWait();

    // Gone and another in one step: the count stays, and the new one is never announced.
    ASSERT_EQ(::rename(QFile::encodeName(downloads / "a.zip").constData(),
                       QFile::encodeName(downloads / "b.zip").constData()),
              0);
    std::this_thread::sleep_for(settled);
    EXPECT_TRUE(reports.all().empty());
    EXPECT_EQ(monitor().downloadsZipFiles(), QSet<QString>{"b.zip"});

    // Gone at one look and back at a later one: new again.
    ASSERT_TRUE(QFile::remove(downloads / "b.zip"));
    ASSERT_TRUE(waitUntil([] { return monitor().downloadsZipFiles().isEmpty(); }));
    write(downloads / "b.zip");
    const auto seen = reports.waitFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].paths, QStringList{downloads / "b.zip"});
}

TEST(QNMonitorDownloads, PausedMonitoringAnnouncesNothingAndResumesAfresh) {
    Downloads downloads;
    Reports reports;
    startAndWait();
    monitor().stopMonitor();
    EXPECT_FALSE(monitor().isMonitoring());

    // What arrives during the pause (a compression's own archive, say) is never announced.
    write(downloads / "made-while-paused.zip");
    std::this_thread::sleep_for(settled);
    EXPECT_TRUE(reports.all().empty());

    StopAtEnd stop;
    startAndWait();
    EXPECT_EQ(monitor().downloadsZipFiles(), QSet<QString>{"made-while-paused.zip"});
    write(downloads / "after.rar");
    const auto seen = reports.waitFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].paths, QStringList{downloads / "after.rar"});
}

TEST(QNMonitorDownloads, AFolderThatGoesAndComesBackAnnouncesAllItHolds) {
    StopAtEnd stop;
    Downloads downloads;
    write(downloads / "old.zip");
    Reports reports;
    startAndWait();

    ASSERT_TRUE(QDir(downloads.path).removeRecursively());
    ASSERT_TRUE(waitUntil([] { return monitor().downloadsZipFiles().isEmpty(); }));
    EXPECT_TRUE(monitor().isMonitoring());

    // Finished long ago, so each is complete the moment it is seen: written one after another
    // just now, a slow machine could see the first settled a tick before the last.
    const QString staging = TestSession::instance().makeFolder(QStringLiteral("staging"));
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
    for (const char* name : {"old.zip", "one.7z", "two.tar", "readme.txt"}) {
        const QString path = staging + QLatin1Char('/') + QString::fromUtf8(name);
        write(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir().rename(staging, downloads.path));

    const auto seen = reports.waitFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].paths,
              (QStringList{downloads / "old.zip", downloads / "one.7z", downloads / "two.tar"}));
    std::this_thread::sleep_for(QNMonitorDownloads::interval + 500ms);
    EXPECT_EQ(reports.all().size(), 1u);
}

TEST(QNMonitorDownloads, OnlyTheLastStartPolls) {
    StopAtEnd stop;
    Downloads downloads;
    Reports reports;
    monitor().startMonitor();
    monitor().startMonitor();
    startAndWait();
    // Time for every start to have listed the folder, so none takes the new one for present.
    std::this_thread::sleep_for(1s);
    write(downloads / "once.zip");
    auto seen = reports.waitFor(1);
    std::this_thread::sleep_for(QNMonitorDownloads::interval + 500ms);
    seen = reports.all();
    ASSERT_EQ(seen.size(), 1u) << "more than one worker polls";
    EXPECT_EQ(seen[0].paths, QStringList{downloads / "once.zip"});

    // A new folder takes effect at the next start, which lists it afresh.
    const Downloads other(QStringLiteral("Elsewhere"));
    write(other / "there.zip");
    startAndWait();
    ASSERT_TRUE(waitUntil([] { return monitor().downloadsZipFiles() == QSet<QString>{"there.zip"}; }));
    write(downloads / "ignored.zip");
    write(other / "new.zip");
    seen = reports.waitFor(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].paths, QStringList{other / "new.zip"});
}

TEST(QNMonitorDownloads, AStartWithoutAUsableFolderChangesNothing) {
    StopAtEnd stop;
    const QString ungranted = TestSession::instance().makeFolder(QStringLiteral("Ungranted"));
    const QString gone = TestSession::instance().makeFolder(QStringLiteral("Gone"));
    QNBookMarkCacher::shared().store({QUrl::fromLocalFile(gone)});
    ASSERT_TRUE(QDir(gone).removeRecursively());
    const struct {
        const char* what;
        QVariant folder;
    } cases[] = {
        {"absent", QVariant()},
        {"empty", QString()},
        {"a number", 42},
        {"a list", QVariantList{QString(ungranted)}},
        {"a folder without a grant", ungranted},
        {"a granted folder that is gone", gone},
    };
    for (const auto& c : cases) {
        QNDefaults::set(c.folder, QStringLiteral("DownloadFolder"));
        monitor().startMonitor();
        std::this_thread::sleep_for(500ms);
        EXPECT_FALSE(monitor().isMonitoring()) << c.what;
    }

    // While a monitor polls, a start that is refused leaves it polling its own folder.
    Downloads downloads;
    Reports reports;
    startAndWait();
    QNDefaults::set(ungranted, QStringLiteral("DownloadFolder"));
    monitor().startMonitor();
    std::this_thread::sleep_for(500ms);
    write(ungranted + "/elsewhere.zip");
    write(downloads / "still.zip");
    const auto seen = reports.waitFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].paths, QStringList{downloads / "still.zip"});
}
