/*
 * Drives one run of the worker from start to result, and supplies the passwords to try across
 * runs. runWorker() sends a single Start message, then loops: it polls the stop hook, waits
 * briefly for a message and passes it to the matching hook, until Done, a stop, a stall or the
 * loss of the worker. The hooks are called on the calling thread, so a slow one holds up the loop.
 * PasswordSequence keeps its place in the book and the set of refused passwords between calls, so
 * one object must serve the whole job.
 */
#include "archive/read/WorkerRun.h"

#include "archive/read/WorkerProcess.h"

#include <chrono>

namespace qnla {

using namespace protocol;

namespace {
// A worker that says nothing for this long is taken to be stuck in a decoder.
constexpr auto stallLimit = std::chrono::seconds(30);
} // namespace

RunResult runWorker(const VolumeSet& volumes, int staging, const std::optional<std::string>& password,
                    const std::vector<std::string>& selection, const RunHooks& hooks) {
    RunResult result;
    WorkerProcess worker;
    if (!worker.start(staging < 0, volumes, staging)) {
        result.message = "the archive worker cannot be started";
        return result;
    }
    Writer start;
    // The leading flag tells no password from an empty one, as both send an empty string. The
    // selected paths follow their count.
    start.u8(password ? 1 : 0).str(password.value_or(std::string())).u32(std::uint32_t(selection.size()));
    for (const auto& path : selection)
        start.str(path);
    if (!worker.send(Kind::Start, start.bytes())) {
        result.message = "the archive worker ended early";
        return result;
    }
    auto lastHeard = std::chrono::steady_clock::now();
    for (;;) {
        if (hooks.stopped && hooks.stopped()) {
            // The outcome keeps its default, Failed, so a caller has to look at `stopped` to tell
            // the two apart.
            worker.kill();
            result.stopped = true;
            return result;
        }
        Message message;
        // The short wait lets the stop hook be polled about ten times a second while the worker is
        // silent.
        const auto wait = worker.next(100, message);
        if (wait == WorkerProcess::Wait::Timeout) {
            if (std::chrono::steady_clock::now() - lastHeard > stallLimit) {
                worker.kill();
                result.message = "the archive worker stalled";
                return result;
            }
            continue;
        }
        if (wait == WorkerProcess::Wait::Gone) {
            // Gone can also mean a broken frame from a worker that still runs, so it is killed
            // here too.
            worker.kill();
            result.message = "the archive worker ended without a result";
            return result;
        }
        // Any message counts as a sign of life, even one of a kind ignored below.
        lastHeard = std::chrono::steady_clock::now();
        Reader reader(message.payload);
        switch (message.kind) {
        case Kind::Progress: {
            // Separate declarators are read in order; as arguments of one call the two reads could
            // be swapped.
            const std::uint64_t done = reader.u64(), total = reader.u64();
            if (reader.ok() && total > 0 && hooks.progress)
                hooks.progress(std::min(1.0, double(done) / double(total)));
            break;
        }
        case Kind::Count: {
            const std::uint32_t written = reader.u32(), total = reader.u32();
            if (reader.ok() && hooks.count)
                hooks.count(written, total);
            break;
        }
        case Kind::Entry: {
            ListedEntry entry;
            entry.path = reader.str();
            entry.size = reader.u64();
            // The remainder keeps the value within 0 to 2, whatever byte arrives.
            entry.type = EntryType(reader.u8() % 3);
            entry.mtime = std::int64_t(reader.u64());
            if (reader.ok() && hooks.entry)
                hooks.entry(std::move(entry));
            break;
        }
        case Kind::EntryFailed: {
            const std::string path = reader.str();
            // Without a hook the answer is no. A failed send needs no handling here, as the lost
            // worker shows up as Gone in the next round.
            const bool goOn = hooks.askContinue && hooks.askContinue(path);
            worker.send(Kind::Answer, Writer().u8(goOn ? 1 : 0).bytes());
            // The question may have been open for minutes; counted as silence, that time would
            // make the next timeout look like a stall.
            lastHeard = std::chrono::steady_clock::now();
            break;
        }
        case Kind::Done: {
            const auto outcome = reader.u8();
            result.usedPassword = reader.u8() != 0;
            result.message = reader.str();
            // Read after all the fields, since ok() covers every read so far; a short message or
            // an outcome out of range becomes Failed.
            result.outcome = reader.ok() && outcome <= std::uint8_t(Outcome::FailedKept) ? Outcome(outcome)
                                                                                         : Outcome::Failed;
            // Everything is written and closed before Done is sent.
            worker.kill();
            return result;
        }
        default:
            break;
        }
    }
}

PasswordSequence::PasswordSequence(std::optional<QString> known, QStringList book,
                                   std::function<QNPasswordAnswer()> ask)
    : m_known(std::move(known))
    , m_book(std::move(book))
    , m_ask(std::move(ask)) {}

std::optional<std::string> PasswordSequence::first() {
    if (m_known && !m_known->isEmpty())
        return m_known->toStdString();
    return std::nullopt;
}

// With "a" known and a book of "a" and "b", first() gives "a", next("a") skips the repeated "a"
// and gives "b", and next("b") asks the delegate. This works only if the caller passes in each
// password that failed.
std::optional<std::string> PasswordSequence::next(const std::optional<std::string>& refused) {
    if (refused)
        m_refused.insert(*refused);
    for (;;) {
        while (m_bookIndex < m_book.size()) {
            // The index moves on even when the candidate is skipped, so no book entry is looked at
            // twice.
            const std::string candidate = m_book.at(m_bookIndex++).toStdString();
            if (!candidate.empty() && !m_refused.count(candidate))
                return candidate;
        }
        if (!m_ask || m_cancelled)
            return std::nullopt;
        const QNPasswordAnswer answer = m_ask();
        switch (answer.kind()) {
        case QNPasswordAnswer::Kind::cancel:
            m_cancelled = true;
            return std::nullopt;
        case QNPasswordAnswer::Kind::tryPasswordBook: {
            // New passwords go to the end of the same list, where the index already stands, so
            // `continue` tries them next. One that the answer lists twice is dropped by the check
            // in the loop above once it has been refused.
            const qsizetype before = m_book.size();
            for (const QString& password : answer.book())
                if (!password.isEmpty() && !m_refused.count(password.toStdString()))
                    m_book.append(password);
            // A book with nothing new in it would only ask again.
            if (m_book.size() == before)
                return std::nullopt;
            continue;
        }
        case QNPasswordAnswer::Kind::password: {
            const std::string password = answer.password().toStdString();
            // Giving up here leaves m_cancelled unset, so the job ends for want of a password and
            // not as cancelled.
            if (password.empty() || m_refused.count(password))
                return std::nullopt;
            return password;
        }
        }
        return std::nullopt;
    }
}

} // namespace qnla
