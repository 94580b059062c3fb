#include "app/Common/Monitoring/QNMonitorDownloads.h"

#include "app/Common/Monitoring/ArchiveEntries.h"
#include "app/Common/Monitoring/DownloadFolderScanner.h"
#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QUrl>

class QNMonitorDownloads::WorkerThread : public QThread {
public:
    WorkerThread(QNMonitorDownloads& monitor, quint64 id)
        : m_monitor(monitor)
        , m_id(id) {
        setObjectName(QStringLiteral("QNMonitorDownloads"));
    }
    quint64 id() const { return m_id; }
    // QThread's own loop returns at once when quit() came before it started.
    int poll() { return exec(); }

protected:
    void run() override { m_monitor.monitorDownloadFolder(*this); }

private:
    QNMonitorDownloads& m_monitor;
    quint64 m_id;
};

namespace {

const QString downloadFolderKey = QStringLiteral("DownloadFolder");

// The folder as stored, when it is one that can be named to the file system.
std::optional<QString> storedDownloadFolder() {
    const QVariant value = QNDefaults::object(downloadFolderKey);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString folder = value.toString();
    // A NUL would cut the path short where the system reads it.
    if (folder.isEmpty() || folder.contains(QChar(0)))
        return std::nullopt;
    return folder;
}

} // namespace

QNMonitorDownloads::QNMonitorDownloads() = default;
QNMonitorDownloads::~QNMonitorDownloads() = default;

QNMonitorDownloads& QNMonitorDownloads::shared() {
    // Never destroyed: a worker may still be leaving when static destruction begins.
    static auto* monitor = new QNMonitorDownloads;
    return *monitor;
}

const QStringList& QNMonitorDownloads::supportMonitorArchiveType() {
    static const QStringList extensions = [] {
        braxen::Bundle::ensureLoaded();
        QFile file(QStringLiteral(":/types/MonitorArchiveType.plist"));
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        return braxen::ArchiveEntries::parseTypeList(file.readAll());
    }();
    return extensions;
}

void QNMonitorDownloads::startMonitor() {
    std::lock_guard lock(m_threadsMutex);
    if (QCoreApplication::instance()) {
        // Workers end before the application object goes, so none outlives what it uses.
        static std::once_flag once;
        std::call_once(once, [] { qAddPostRoutine([] { QNMonitorDownloads::shared().shutDown(); }); });
    }
    reapFinishedThreads();
    auto thread = std::make_unique<WorkerThread>(*this, m_nextWorker++);
    thread->start();
    m_threads.push_back(std::move(thread));
}

void QNMonitorDownloads::stopMonitor() {
    std::lock_guard lock(m_mutex);
    if (m_pollingThread)
        m_pollingThread->quit();
    m_pollingWorker = 0;
    m_pollingThread = nullptr;
}

bool QNMonitorDownloads::isMonitoring() const {
    std::lock_guard lock(m_mutex);
    return m_pollingWorker != 0;
}

QSet<QString> QNMonitorDownloads::downloadsZipFiles() const {
    std::lock_guard lock(m_mutex);
    return m_downloadsZipFiles;
}

void QNMonitorDownloads::monitorDownloadFolder(WorkerThread& thread) {
    const auto folder = storedDownloadFolder();
    if (!folder)
        return;
    if (!QNBookMarkCacher::shared().startAccessing(QUrl::fromLocalFile(*folder)))
        return;

    // The same path the bookmark store granted.
    braxen::DownloadFolderScanner scanner(QDir::cleanPath(*folder), supportMonitorArchiveType(), interval);
    const QSet<QString> present = scanner.listArchives();
    {
        std::lock_guard lock(m_mutex);
        // The start that gets here last is the one left polling.
        if (m_pollingThread)
            m_pollingThread->quit();
        m_pollingWorker = thread.id();
        m_pollingThread = &thread;
        m_downloadsZipFiles = present;
    }

    QTimer timer;
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, &timer,
                     [this, &thread, &scanner] { checkForNewArchives(thread.id(), scanner); });
    timer.start();
    thread.poll();

    std::lock_guard lock(m_mutex);
    if (m_pollingWorker == thread.id()) {
        m_pollingWorker = 0;
        m_pollingThread = nullptr;
    }
}

void QNMonitorDownloads::checkForNewArchives(quint64 worker, braxen::DownloadFolderScanner& scanner) {
    QSet<QString> previous;
    {
        std::lock_guard lock(m_mutex);
        if (m_pollingWorker != worker)
            return;
        previous = m_downloadsZipFiles;
    }
    // The folder is read without the lock, so a slow file system never holds up a caller.
    const auto tick = scanner.tick(previous);
    {
        std::lock_guard lock(m_mutex);
        if (m_pollingWorker != worker)
            return;
        m_downloadsZipFiles = tick.archives;
    }
    if (!tick.completed.isEmpty())
        platform::NotificationCenter::defaultCenter().post(kQNMonitorDownloadsNewArchiveFile, nullptr,
                                                           {{archivePathsKey, tick.completed}});
}

// Called with m_threadsMutex held.
void QNMonitorDownloads::reapFinishedThreads() {
    std::erase_if(m_threads, [](const std::unique_ptr<WorkerThread>& thread) {
        if (!thread->isFinished())
            return false;
        thread->wait();
        return true;
    });
}

void QNMonitorDownloads::shutDown() {
    stopMonitor();
    std::lock_guard lock(m_threadsMutex);
    for (auto& thread : m_threads) {
        thread->quit();
        // A worker held up by a hung file system is left behind rather than waited for.
        if (!thread->wait(QDeadlineTimer(5000)))
            (void)thread.release();
    }
    m_threads.clear();
}
