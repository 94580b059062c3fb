// The extraction job of QNLAWrapper: a thread of its own drives the worker process, tries
// the passwords in turn and publishes the result into the destination.
#include "archive/QNLAWrapper.h"
#include "archive/read/EntryNames.h"
#include "archive/read/MainThread.h"
#include "archive/read/Staging.h"
#include "archive/read/WorkerRun.h"

#include <QFile>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace qnla;
using protocol::Outcome;

bool QNLAWrapper::isVolumesHint() const {
    std::lock_guard lock(m_mutex);
    return m_isVolumesHint;
}

void QNLAWrapper::unarchiveFile(QNLAUnarchiveRequest request, QNLAUnarchiveHandlers handlers) {
    std::shared_ptr<QNLAWrapper> self = shared_from_this();
    if (m_started.exchange(true)) {
        // One job per wrapper: a second one fails without touching the first.
        onMainThread([self, handlers] {
            if (handlers.compelete)
                handlers.compelete(false, false, std::nullopt, *self);
        });
        return;
    }
    std::thread([self, request = std::move(request), handlers = std::move(handlers)] {
        self->runUnarchive(request, handlers);
    }).detach();
}

void QNLAWrapper::runUnarchive(const QNLAUnarchiveRequest& request, const QNLAUnarchiveHandlers& handlers) {
    std::shared_ptr<QNLAWrapper> self = shared_from_this();
    auto shared = std::make_shared<QNLAUnarchiveHandlers>(handlers);
    std::optional<Staging> staging;
    auto complete = [&](bool succeeded, bool cancelled, std::optional<QString> path) {
        // What the job leaves is settled before anyone hears of its end.
        staging.reset();
        onMainThread([self, shared, succeeded, cancelled, path] {
            if (shared->compelete)
                shared->compelete(succeeded, cancelled, path, *self);
        });
    };

    const VolumeSet volumes = findVolumes(QFile::encodeName(request.archivePath).toStdString());
    setResultIsVolumes(volumes.isVolumes() || isVolumesHint());
    if (volumes.missing) {
        setParseError(2);
        return complete(false, false, std::nullopt);
    }
    UniqueFd destination(
        ::open(QFile::encodeName(request.desDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!destination.valid() || ::access(volumes.first().c_str(), R_OK) != 0)
        return complete(false, false, std::nullopt);
    // What a killed job left here is never anyone's result.
    removeStaleStaging(destination.get());

    PasswordSequence passwords(request.pwd, request.tryPasswords, [self] {
        const auto delegate = self->delegate();
        return delegate ? delegate->unarchiverNeedPassword(*self) : QNPasswordAnswer::password({});
    });
    std::optional<std::string> password = passwords.first();
    double lastProgress = -1;
    bool parsedReported = false;
    RunHooks hooks;
    hooks.stopped = [self] { return self->isStop(); };
    hooks.progress = [&](double fraction) {
        // Thinned here already, so the main loop is not flooded.
        if (fraction - lastProgress < 0.0005 && fraction < 1.0)
            return;
        lastProgress = fraction;
        onMainThread([self, shared, fraction] {
            if (shared->progress)
                shared->progress(fraction, *self);
        });
    };
    hooks.count = [&](std::uint32_t written, std::uint32_t total) {
        if (!parsedReported && total > 0 && shared->archiveParsed) {
            parsedReported = true;
            shared->archiveParsed(int(std::min<std::uint32_t>(total, INT32_MAX)), *self);
        }
        if (const auto delegate = self->delegate())
            delegate->unarchiverDidExtracted(*self, int(std::min<std::uint32_t>(written, INT32_MAX)),
                                             total ? int(std::min<std::uint32_t>(total, INT32_MAX)) : 0);
    };
    hooks.askContinue = [self](const std::string&) {
        const auto delegate = self->delegate();
        return delegate && delegate->unarchiverContinueWithError(*self);
    };

    for (;;) {
        staging.reset();
        if (auto made = Staging::create(destination.get()))
            staging.emplace(std::move(*made));
        if (!staging)
            return complete(false, false, std::nullopt);
        const RunResult run = runWorker(volumes, staging->fd(), password, {}, hooks);
        if (run.stopped || isStop())
            return complete(false, true, std::nullopt);
        if (run.outcome == Outcome::NeedPassword || run.outcome == Outcome::WrongPassword) {
            staging.reset();
            // Before the next question, which offers only the book passwords not tried yet.
            if (password)
                noteTried(*password);
            password = passwords.next(password);
            if (isStop() || passwords.cancelled())
                return complete(false, true, std::nullopt);
            if (!password) {
                setInputPwdStruct(QNInputPwdStruct{std::nullopt, true});
                return complete(false, false, std::nullopt);
            }
            continue;
        }
        if (run.outcome == Outcome::MissingVolume) {
            setResultIsVolumes(true);
            setParseError(2);
        }
        // A job that wrote nothing has not extracted the archive, whatever its decoder said.
        if ((run.outcome != Outcome::Ok && run.outcome != Outcome::FailedKept) || staging->empty())
            return complete(false, false, std::nullopt);
        const std::string fileName = volumes.first().substr(volumes.first().rfind('/') + 1);
        const auto given = staging->publish(archiveStem(fileName));
        if (!given)
            return complete(false, false, std::nullopt);
        const QString resultPath = request.desDir + QLatin1Char('/') + QFile::decodeName(given->c_str());
        QNInputPwdStruct outcome;
        if (run.usedPassword && password)
            outcome.password = QString::fromStdString(*password);
        setInputPwdStruct(outcome);
        const bool succeeded = run.outcome == Outcome::Ok;
        if (succeeded && request.unlinkOnSuccess) {
            // Only now that the result is on disk under its name.
            for (const auto& file : volumes.files)
                ::unlink(file.c_str());
        }
        return complete(succeeded, false, resultPath);
    }
}
