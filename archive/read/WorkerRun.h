#pragma once

#include "archive/QNPasswordAnswer.h"
#include "archive/read/Protocol.h"
#include "archive/read/Volumes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qnla {

/// One entry of a listing, as the worker reports it.
struct ListedEntry {
    std::string path;
    std::uint64_t size = 0;
    protocol::EntryType type = protocol::EntryType::File;
    std::int64_t mtime = 0;
};

/// How a job follows and steers one run of the worker.
struct RunHooks {
    /// Polled several times a second; true ends the run at once.
    std::function<bool()> stopped;
    std::function<void(double fraction)> progress;
    std::function<void(std::uint32_t written, std::uint32_t total)> count;
    /// A damaged entry: go on with the rest?
    std::function<bool(const std::string& path)> askContinue;
    std::function<void(ListedEntry entry)> entry;
};

struct RunResult {
    protocol::Outcome outcome = protocol::Outcome::Failed;
    bool usedPassword = false;
    bool stopped = false;
    std::string message;
};

/// Runs the worker once over the archive: extracting below `staging`, or listing when it is -1.
RunResult runWorker(const VolumeSet& volumes, int staging, const std::optional<std::string>& password,
                    const std::vector<std::string>& selection, const RunHooks& hooks);

/// The passwords a job tries, in order: the known one, those of the password book, then
/// those the delegate answers (a book it answers is tried in turn), until one opens the
/// archive, an answer is empty, repeats one already refused, or cancels.
class PasswordSequence {
public:
    PasswordSequence(std::optional<QString> known, QStringList book, std::function<QNPasswordAnswer()> ask);
    /// The first password to try; none means try without.
    std::optional<std::string> first();
    /// The next after `refused` failed; none when the job must give up, or is cancelled.
    std::optional<std::string> next(const std::optional<std::string>& refused);
    /// The delegate cancelled: the job ends as cancelled, not for want of a password.
    bool cancelled() const { return m_cancelled; }

private:
    std::optional<QString> m_known;
    QStringList m_book;
    int m_bookIndex = 0;
    std::function<QNPasswordAnswer()> m_ask;
    std::set<std::string> m_refused;
    bool m_cancelled = false;
};

} // namespace qnla
