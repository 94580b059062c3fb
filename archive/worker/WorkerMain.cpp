// braxen-archive-worker: decodes one archive for the library that started it.
//
//   braxen-archive-worker extract|list PARENT-PID LAYOUT FILE...
//
// fd 3 is a socket to the library (see archive/read/Protocol.h); for "extract", fd 4 is the
// staging directory that every entry is written below. The first message is Start; the last
// is Done. The worker dies with the library.
#include "archive/worker/Engines.h"

#include <archive.h>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qnla::protocol;

namespace {

void finish(worker::Channel& channel, worker::Job& job, const worker::Result& result) {
    channel.send(
        Kind::Done,
        Writer().u8(std::uint8_t(result.outcome)).u8(job.usedPassword ? 1 : 0).str(result.message).bytes());
}

} // namespace

int main(int argc, char** argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc < 5)
        return 2;
    // Started by a parent that died before the line above: nobody is listening.
    if (std::strtol(argv[2], nullptr, 10) != long(::getppid()))
        return 2;
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit is a failed write, reported like a full disk, not a dead worker.
    std::signal(SIGXFSZ, SIG_IGN);
    std::setlocale(LC_ALL, "C.UTF-8");
    // Archive times are local times. Without TZ the C library looks at /etc/localtime again for
    // every one it converts, a file system call per entry of a listing; naming that file keeps
    // the same zone and reads it once.
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
    // Many directories may be held open at once while entries are written in parallel.
    rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }

    // Nothing this worker starts (7zz) gets the channel or the staging folder.
    for (int fd : {3, 4})
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    worker::Channel channel(3);
    worker::Job job(channel);
    job.listOnly = std::strcmp(argv[1], "list") == 0;
    job.volumes.layout = qnla::VolumeSet::Layout(std::atoi(argv[3]));
    for (int i = 4; i < argc; ++i)
        job.volumes.files.emplace_back(argv[i]);
    job.archiveName = job.volumes.first().substr(job.volumes.first().rfind('/') + 1);
    job.staging = job.listOnly ? -1 : 4;
    for (const auto& file : job.volumes.files) {
        struct stat info;
        if (::stat(file.c_str(), &info) == 0)
            job.totalBytes += std::uint64_t(info.st_size);
    }

    auto start = channel.receive();
    if (!start || start->kind != Kind::Start)
        return 2;
    Reader reader(start->payload);
    const bool hasPassword = reader.u8() != 0;
    std::string password = reader.str();
    if (hasPassword)
        job.password = std::move(password);
    for (std::uint32_t n = reader.u32(), i = 0; i < n && reader.ok(); ++i)
        job.selection.insert(reader.str());
    if (!reader.ok())
        return 2;
    // A decoder caught in a loop ends as damage within seconds, and leaves nothing: the library
    // removes the staging folder of a failed job.
    const worker::AdvanceWatch watch(job.advance, std::chrono::seconds(2), [&channel, &job] {
        finish(channel, job, {Outcome::Failed, "decoding goes round in a circle"});
        ::_exit(0);
    });

    const auto clear = [&job] {
        if (job.staging >= 0)
            qnla::removeContents(job.staging);
    };
    worker::Result result = worker::runZip(job);
    // 7zz reads a 7z faster; its result counts when clean, and anything else is read as before.
    if (result.tryAnother && !job.listOnly && worker::isSevenZip(job)) {
        clear();
        if (worker::Result first = worker::runSevenZip(job); first.outcome == Outcome::Ok)
            result = first;
    }
    if (result.tryAnother) {
        clear();
        // What libarchive finds damaged or cannot decode, 7zz may read whole: it is tried
        // before anyone is asked whether to go on, and its result counts only when clean.
        job.holdQuestions = true;
        result = worker::runLibarchive(job);
        job.holdQuestions = false;
        if (!result.tryAnother && !result.definitive && !job.readAsRar &&
            (result.outcome == Outcome::Failed || result.outcome == Outcome::Unsupported)) {
            clear();
            worker::Result other = worker::runSevenZip(job);
            if (other.outcome == Outcome::Ok) {
                result = other;
            } else if (job.heldQuestion) {
                // The damage is the answer after all: read again, asking as it comes.
                clear();
                result = worker::runLibarchive(job);
            }
        }
    }
    if (result.tryAnother) {
        if (job.staging >= 0)
            qnla::removeContents(job.staging);
        const worker::Result other = worker::runSevenZip(job);
        // When 7zz cannot read it either, libarchive's reason is the better one.
        if (!(other.tryAnother || other.outcome == Outcome::Unsupported))
            result = other;
        else
            result.outcome = Outcome::Unsupported;
    }
    if (job.staging >= 0 && result.outcome != Outcome::Ok && result.outcome != Outcome::FailedKept)
        qnla::removeContents(job.staging);
    finish(channel, job, result);
    return 0;
}
