#include "archive/QNLAWrapper.h"
#include "archive/zip/ZipArchiver.h"

#include <QFile>
#include <cstdio>
#include <exception>
#include <thread>

void QNLAWrapper::archiveZipFile(QNLAZipRequest request, QNLAZipHandlers handlers) {
    qnla::zip::ZipJob job;
    for (const QString& source : request.sourcePaths)
        job.sources.push_back(QFile::encodeName(source).toStdString());
    job.desPath = QFile::encodeName(request.desPath).toStdString();
    job.desName = QFile::encodeName(request.desName).toStdString();
    // Zip readers take the password's bytes as they are; UTF-8 is what they are given.
    job.password = request.pwd.toUtf8().toStdString();
    job.level = request.level;
    job.volumeSize = request.volumeSize > 0 ? static_cast<std::uint64_t>(request.volumeSize) : 0;

    const auto compelete = handlers.compelete;
    // The job holds its wrapper until the completion has run.
    auto self = shared_from_this();
    // One job per wrapper: a second one fails without touching the first.
    const bool refused = m_started.exchange(true);
    auto run = [self, refused, job = std::move(job), handlers = std::move(handlers)]() {
        QNLAWrapper& wrapper = *self;
        if (refused) {
            if (handlers.compelete)
                handlers.compelete(false, false, std::nullopt, wrapper);
            return;
        }
        qnla::zip::ZipArchiver archiver(
            job, [&wrapper] { return wrapper.isStop(); },
            [&wrapper, &handlers](double progress) {
                if (handlers.progress)
                    handlers.progress(progress, wrapper);
            });
        qnla::zip::ZipOutcome outcome;
        try {
            outcome = archiver.run();
        } catch (const std::exception& e) {
            // What was written is gone with the writer; the job still completes, once.
            outcome = {};
            outcome.error = e.what();
        }
        if (!outcome.succeeded && !outcome.cancelled)
            std::fprintf(stderr, "Compression failed: %s\n", outcome.error.c_str());
        wrapper.setResultIsVolumes(outcome.volumes > 1);
        std::optional<QString> path;
        if (outcome.succeeded)
            path = QFile::decodeName(QByteArray::fromStdString(outcome.path));
        if (handlers.compelete)
            handlers.compelete(outcome.succeeded, outcome.cancelled, path, wrapper);
    };
    try {
        std::thread(std::move(run)).detach();
    } catch (const std::system_error&) {
        // Without a thread the job cannot start; it still completes, once.
        if (compelete)
            compelete(false, false, std::nullopt, *this);
    }
}
