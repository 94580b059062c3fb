#pragma once

#include "archive/read/Fd.h"
#include "archive/read/Protocol.h"
#include "archive/read/Volumes.h"

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qnla {

/// Where braxen-archive-worker is: beside the running program, in the build tree's bin/
/// beside the library, in the libexec folder relative to the program (an installation under
/// another prefix), or in the configured libexec folder.
std::string workerProgram();

/// One run of the worker program, seen from the library. The worker is killed when this
/// goes, and dies by itself when the thread that started it ends.
class WorkerProcess {
public:
    WorkerProcess() = default;
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    /// `staging` is the directory an extraction writes below; -1 for a listing.
    bool start(bool listing, const VolumeSet& volumes, int staging);
    bool send(protocol::Kind kind, const std::string& payload);

    enum class Wait { Message, Timeout, Gone };
    /// Waits up to `timeoutMs` for the next message.
    Wait next(int timeoutMs, protocol::Message& message);
    void kill();

private:
    void reap();
    pid_t m_pid = -1;
    UniqueFd m_channel;
    protocol::FrameReader m_reader;
};

} // namespace qnla
