#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace braxen {
class DownloadFolderScanner;
}

/// Watches the download folder the user chose for archives that arrive there, and announces
/// each batch of new ones with kQNMonitorDownloadsNewArchiveFile on the default in-process
/// notification centre, user information "paths" (archivePathsKey): their full paths, never
/// empty, in no defined order. It is posted on the monitor's own thread; observers that touch
/// the interface move to the main thread themselves.
///
/// Every start makes a worker on a thread of its own, since polling waits and must not hold a
/// thread of a bounded pool. The worker looks at the folder every two seconds. Archives that
/// are there when monitoring starts are never announced; a new one is announced once, when it
/// is complete (see DownloadFolderScanner). The monitor never reads "MonitorDownloadFolder":
/// its callers decide whether to start it and whether to heed what it reports.
class QNMonitorDownloads {
public:
    /// The process's monitor.
    static QNMonitorDownloads& shared();

    /// Returns at once. The new worker reads "DownloadFolder" and asks the bookmark store for
    /// access to it. No folder, or no access: the worker ends and nothing changes, so an
    /// earlier worker goes on polling the folder it was started with. Otherwise the new worker
    /// lists the folder and its polling replaces any earlier one.
    void startMonitor();
    /// Ends the polling that runs now, as a compression does while it writes; returns at once.
    /// The next start lists the folder afresh.
    void stopMonitor();
    /// Whether a worker is polling.
    bool isMonitoring() const;

    /// The names (not paths) of the archives in the folder at the last look.
    QSet<QString> downloadsZipFiles() const;
    /// The extensions that make an entry an archive, from the bundled list
    /// "MonitorArchiveType", read once per process; empty when the list is unusable.
    static const QStringList& supportMonitorArchiveType();

    static constexpr std::chrono::milliseconds interval{2000};
    static inline const QString archivePathsKey = QStringLiteral("paths");

    QNMonitorDownloads(const QNMonitorDownloads&) = delete;
    QNMonitorDownloads& operator=(const QNMonitorDownloads&) = delete;

private:
    class WorkerThread;

    QNMonitorDownloads();
    ~QNMonitorDownloads();
    void monitorDownloadFolder(WorkerThread& thread);
    void checkForNewArchives(quint64 worker, braxen::DownloadFolderScanner& scanner);
    void reapFinishedThreads();
    void shutDown();

    // The polling worker and what it found; written by the workers, read by any thread.
    mutable std::mutex m_mutex;
    quint64 m_pollingWorker = 0;
    QThread* m_pollingThread = nullptr;
    QSet<QString> m_downloadsZipFiles;

    // Every worker thread not yet joined.
    std::mutex m_threadsMutex;
    quint64 m_nextWorker = 1;
    std::vector<std::unique_ptr<WorkerThread>> m_threads;
};
