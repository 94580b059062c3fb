/*
 * Starts the worker program and exchanges framed messages with it over a socket pair. start()
 * finds the program, hands it one end of the pair and spawns it; send() writes whole frames, and
 * next() feeds received bytes to the frame reader until a message is complete. The end of the
 * stream is how the worker's death shows. kill() ends and reaps the process, may be called
 * repeatedly, and is also what the destructor does.
 */
#include "archive/read/WorkerProcess.h"

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef BRAXEN_LIBEXECDIR
// Fallbacks for a build that does not define the two folders; the second is relative to the
// directory of the running program.
#define BRAXEN_LIBEXECDIR "/usr/libexec/braxen"
#endif
#ifndef BRAXEN_LIBEXECDIR_FROM_BINDIR
#define BRAXEN_LIBEXECDIR_FROM_BINDIR "../libexec/braxen"
#endif

namespace qnla {

namespace {
constexpr const char* programName = "braxen-archive-worker";

std::string dirOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string ownExecutable() {
    char buffer[4096];
    // readlink() adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
}

std::string ownLibrary() {
    Dl_info info;
    // Looks up which loaded file contains this very function, which gives the path of the library
    // the code was linked into.
    if (::dladdr(reinterpret_cast<void*>(&workerProgram), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}
} // namespace

std::string workerProgram() {
    std::vector<std::string> candidates;
    if (const std::string exe = ownExecutable(); !exe.empty()) {
        candidates.push_back(dirOf(exe) + "/" + programName);
        candidates.push_back(dirOf(exe) + "/../bin/" + programName);
        candidates.push_back(dirOf(exe) + "/" BRAXEN_LIBEXECDIR_FROM_BINDIR "/" + programName);
    }
    // A name without a slash says nothing about the folder, and dirOf() would turn it into the
    // current directory.
    if (const std::string lib = ownLibrary(); !lib.empty() && lib.find('/') != std::string::npos)
        candidates.push_back(dirOf(lib) + "/../bin/" + programName);
    candidates.push_back(std::string(BRAXEN_LIBEXECDIR) + "/" + programName);
    for (const auto& candidate : candidates)
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    return {};
}

WorkerProcess::~WorkerProcess() {
    kill();
}

bool WorkerProcess::start(bool listing, const VolumeSet& volumes, int staging) {
    const std::string program = workerProgram();
    if (program.empty())
        return false;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    m_channel.reset(pair[0]);
    // This end must be closed here once the worker has its copy: while it stayed open, the
    // worker's exit would not end the stream and next() would report timeouts instead of Gone.
    UniqueFd theirs(pair[1]);

    std::vector<std::string> args = {program, listing ? "list" : "extract", std::to_string(::getpid()),
                                     std::to_string(int(volumes.layout))};
    for (const auto& file : volumes.files)
        args.push_back(file);
    // The pointers lead into the strings of `args`, so `args` must not change from here until the
    // spawn.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The worker finds its channel at descriptor 3 and, when extracting, the staging directory at
    // 4.
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), 3);
    if (staging >= 0)
        posix_spawn_file_actions_adddup2(&actions, staging, 4);
    // The worker starts with default signal handling whatever the application set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Without these flags the mask and the default set above would be ignored, and the worker
    // would inherit blocked and ignored signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int result = ::posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        // Keeps kill() from signalling or waiting for a process that was never started.
        m_pid = -1;
        return false;
    }
    return true;
}

bool WorkerProcess::send(protocol::Kind kind, const std::string& payload) {
    const std::string bytes = protocol::frame(kind, payload);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a dead worker into an error; otherwise SIGPIPE could end
        // the whole application.
        const ssize_t n = ::send(m_channel.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

WorkerProcess::Wait WorkerProcess::next(int timeoutMs, protocol::Message& message) {
    for (;;) {
        // One recv() may bring several frames, so buffered ones are handed out before polling
        // again. Messages sent just before the worker exited thus still arrive ahead of Gone.
        if (auto ready = m_reader.next()) {
            message = std::move(*ready);
            return Wait::Message;
        }
        if (m_reader.broken() || !m_channel.valid())
            return Wait::Gone;
        pollfd fd{m_channel.get(), POLLIN, 0};
        const int n = ::poll(&fd, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return Wait::Timeout;
        char buffer[1 << 16];
        const ssize_t got = ::recv(m_channel.get(), buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            m_channel.reset();
            return Wait::Gone;
        }
        m_reader.feed(std::string_view(buffer, std::size_t(got)));
    }
}

void WorkerProcess::kill() {
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
    reap();
}

void WorkerProcess::reap() {
    m_channel.reset();
    if (m_pid <= 0)
        return;
    int status;
    // Waits until the process is really gone, so that no zombie is left; a signal that interrupts
    // the wait only repeats it.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The number may be reused by another process after reaping, so a later kill() must not find
    // it.
    m_pid = -1;
}

} // namespace qnla
