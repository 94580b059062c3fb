// libFuzzer entry over every reader of an archive's bytes. The first byte picks the reader: our
// zip directory and entry reader, the libarchive engine, or the parser of 7zz's listing; the
// rest is the archive, which the engines read as a file in memory. Whatever they write must
// land inside the staging folder, and nothing beside it.
#include "archive/read/SafeWriter.h"
#include "archive/worker/Engines.h"
#include "archive/worker/SevenZipListing.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A folder with the staging folder in it, and a socket whose far end is read and thrown away,
// standing for the library that listens to the worker.
struct Scene {
    Scene() {
        char pattern[] = "/tmp/braxen-archive-fuzz-XXXXXX";
        root = ::mkdtemp(pattern);
        ::mkdir((root + "/staging").c_str(), 0700);
        staging = ::open((root + "/staging").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets);
        std::thread([fd = sockets[1]] {
            char buffer[1 << 16];
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
        }).detach();
    }
    std::string root;
    int staging = -1;
    int sockets[2] = {-1, -1};
};

Scene& scene() {
    static Scene instance;
    return instance;
}

void expectOnlyStaging(const std::string& root) {
    DIR* dir = ::opendir(root.c_str());
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != "staging") {
            std::fprintf(stderr, "written outside the staging folder: %s\n", name.c_str());
            std::abort();
        }
    }
    ::closedir(dir);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const unsigned reader = data[0] % 3;
    ++data;
    --size;
    if (reader == 2) {
        bool ok = false;
        worker::parseSevenZipListing(std::string(reinterpret_cast<const char*>(data), size), ok);
        return 0;
    }
    Scene& here = scene();
    const int file = ::memfd_create("archive", MFD_CLOEXEC);
    if (file < 0 || !worker::writeAll(file, data, size))
        std::abort();
    worker::Channel channel(here.sockets[0]);
    worker::Job job(channel);
    job.volumes.files = {"/proc/self/fd/" + std::to_string(file)};
    job.archiveName = "fuzzed.bin";
    job.totalBytes = size;
    job.staging = here.staging;
    // A damaged entry ends the run: nobody is there to answer.
    job.holdQuestions = true;
    (reader == 0 ? worker::runZip : worker::runLibarchive)(job);
    expectOnlyStaging(here.root);
    qnla::removeContents(here.staging);
    ::close(file);
    return 0;
}
