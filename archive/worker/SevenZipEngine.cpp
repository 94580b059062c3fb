#include "archive/worker/Engines.h"
#include "archive/worker/FileWriters.h"
#include "archive/worker/SevenZipListing.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

namespace worker {

using namespace qnla;
using protocol::EntryType;
using protocol::Outcome;

namespace {

std::string findProgram() {
    for (const char* candidate : {"/usr/bin/7zz", "/usr/local/bin/7zz", "/usr/bin/7z"})
        if (::access(candidate, X_OK) == 0)
            return candidate;
    return {};
}

// One run of 7zz: the password goes through its standard input, never its arguments or
// environment; standard output is read as it comes, standard error is kept for the verdict.
class Run {
public:
    bool start(const std::string& program, const std::vector<std::string>& args,
               const std::optional<std::string>& password) {
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC))
            return false;
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // A plain environment: a locale for the names, nothing else of ours.
        char locale[] = "LC_ALL=C.UTF-8";
        char path[] = "PATH=/usr/bin:/bin";
        char* env[] = {locale, path, nullptr};
        // fork rather than posix_spawn: the program must die with this worker, which a stop
        // kills, and only the child can ask for that.
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::execve(program.c_str(), argv.data(), env);
            ::_exit(127);
        }
        const int spawned = m_pid > 0 ? 0 : errno;
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        m_out.reset(out[0]);
        // A larger pipe lets 7zz decode on while the data before is written.
        ::fcntl(out[0], F_SETPIPE_SZ, 1 << 20);
        UniqueFd input(in[1]);
        if (spawned != 0) {
            ::close(err[0]);
            return false;
        }
        m_errThread = std::thread([this, fd = err[0]] {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
                if (n > 0 && m_err.size() < (1u << 20))
                    m_err.append(buffer, std::size_t(n));
            ::close(fd);
        });
        // The program asks for a password only when it needs one; an empty line is none.
        const std::string line = password.value_or(std::string()) + "\n";
        writeAll(input.get(), line.data(), line.size());
        return true;
    }

    int out() const { return m_out.get(); }

    /// Reads exactly size bytes, or fewer at the end of the output.
    std::size_t read(char* buffer, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            // Read in large pieces: the entries of a tree are mostly small.
            if (m_pos == m_filled) {
                m_pending.resize(1u << 20);
                const ssize_t n = ::read(m_out.get(), m_pending.data(), m_pending.size());
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                m_pos = 0;
                m_filled = std::size_t(n);
            }
            const std::size_t take = std::min(size - done, m_filled - m_pos);
            std::memcpy(buffer + done, m_pending.data() + m_pos, take);
            m_pos += take;
            done += take;
        }
        return done;
    }

    /// Waits for the end; the exit status, or -1 when it did not exit normally.
    int finish() {
        m_out.reset();
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (m_errThread.joinable())
            m_errThread.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    ~Run() {
        if (m_errThread.joinable()) {
            ::kill(m_pid, SIGKILL);
            finish();
        }
    }

    const std::string& errors() const { return m_err; }

private:
    pid_t m_pid = -1;
    UniqueFd m_out;
    std::vector<char> m_pending;
    std::size_t m_pos = 0;
    std::size_t m_filled = 0;
    std::thread m_errThread;
    std::string m_err;
};

Result verdict(const Job& job, const std::string& errors, bool passwordGiven) {
    if (errors.find("Wrong password") != std::string::npos ||
        errors.find("wrong password") != std::string::npos ||
        errors.find("encrypted archive") != std::string::npos)
        return {passwordGiven ? Outcome::WrongPassword : Outcome::NeedPassword, "wrong password"};
    if (errors.find("Missing volume") != std::string::npos ||
        (job.volumes.isVolumes() && errors.find("Unexpected end") != std::string::npos))
        return {Outcome::MissingVolume, "a volume is missing"};
    if (errors.find("Cannot open the file as archive") != std::string::npos ||
        errors.find("Unsupported") != std::string::npos)
        return {Outcome::Unsupported, "unsupported"};
    return {Outcome::Failed, "the archive is damaged"};
}

// A zip spread over disks is opened at its last part, the one with the directory.
const std::string& openedFile(const Job& job) {
    return job.volumes.layout == VolumeSet::Layout::SpannedZip ? job.volumes.files.back()
                                                               : job.volumes.first();
}

struct Listing {
    int status = -1;
    bool parsed = false;
    std::string text;
    std::string errors;
    std::vector<SevenZipItem> items;
};

Listing list(const std::string& program, const Job& job) {
    Listing listing;
    // "-p" is never passed: a password on the command line is visible to every user.
    Run run;
    if (!run.start(program, {"l", "-slt", "-sccUTF-8", "-bd", "--", openedFile(job)}, job.password))
        return listing;
    char buffer[1 << 16];
    for (std::size_t n; (n = run.read(buffer, sizeof buffer)) > 0;)
        listing.text.append(buffer, n);
    listing.status = run.finish();
    listing.errors = run.errors();
    listing.items = parseSevenZipListing(listing.text, listing.parsed);
    // The listed "CRC" is a CRC-32 only in some formats (an LHA archive's is 16 bits); 7zz checks
    // the others itself, and its exit status says so.
    const auto head = listing.text.substr(0, listing.text.find("\n----------\n"));
    const bool crc32Listed = head.find("\nType = 7z\n") != std::string::npos ||
                             head.find("\nType = zip\n") != std::string::npos ||
                             head.find("\nType = gzip\n") != std::string::npos;
    if (!crc32Listed)
        for (auto& item : listing.items)
            item.crc.reset();
    return listing;
}

} // namespace

bool isSevenZip(const Job& job) {
    static constexpr unsigned char signature[6] = {'7', 'z', 0xbc, 0xaf, 0x27, 0x1c};
    UniqueFd fd(::open(job.volumes.first().c_str(), O_RDONLY | O_CLOEXEC));
    unsigned char head[6] = {};
    return fd.valid() && ::read(fd.get(), head, 6) == 6 && std::memcmp(head, signature, 6) == 0;
}

Result runSevenZip(Job& job) {
    const std::string program = findProgram();
    if (program.empty())
        return {Outcome::Unsupported, "7zz is not installed"};
    Listing listed = list(program, job);
    if (listed.status < 0 && listed.text.empty())
        return {Outcome::Unsupported, "cannot start 7zz"};
    const std::string& listing = listed.text;
    std::vector<SevenZipItem>& items = listed.items;
    if (listed.status != 0 || !listed.parsed)
        return verdict(job, listed.errors + listing, job.password.has_value());
    if (std::any_of(items.begin(), items.end(), [](const SevenZipItem& item) { return item.encrypted; })) {
        if (!job.password && !job.listOnly)
            return {Outcome::NeedPassword, "a password is needed"};
        job.usedPassword = true;
    } else if (job.password && listing.find("7zAES") != std::string::npos) {
        job.usedPassword = true; // the names themselves were encrypted
    }

    if (job.listOnly) {
        for (const auto& item : items) {
            const EntryPath path = job.entryPath(item.path, item.directory);
            if (!path.empty())
                job.listEntry(path, item.size,
                              item.directory ? EntryType::Directory
                              : item.symlink ? EntryType::Symlink
                                             : EntryType::File,
                              item.mtime ? item.mtime->tv_sec : 0);
        }
        return {};
    }

    Run extract;
    if (!extract.start(program, {"x", "-so", "-sccUTF-8", "-bd", "-y", "--", openedFile(job)}, job.password))
        return {Outcome::Unsupported, "cannot start 7zz"};
    SafeWriter writer(job.staging);
    // Files are written on other threads while the next ones come; any failure ends the run.
    FileWriters files(writer, job, FileWriters::OnFailure::Stop);
    const mode_t fileDefault = 0666 & ~currentUmask();
    // Progress goes by the data decoded, as a share of all there is.
    std::uint64_t unpacked = 0;
    for (const auto& item : items)
        unpacked += item.size;
    std::uint64_t consumed = 0;
    std::uint32_t written = 0;
    bool failed = false;
    std::string reason;
    std::vector<char> chunk(1 << 20);
    for (const auto& item : items) {
        const EntryPath path = job.entryPath(item.path, item.directory);
        const bool wanted = !path.empty() && job.selected(path);
        if (files.refused()) {
            failed = true;
            reason = "cannot write a file";
            break;
        }
        if (wanted && (item.directory || item.symlink))
            files.settle(path);
        if (item.directory) {
            if (wanted && !writer.makeDirectory(path, item.mode, item.mtime)) {
                failed = true;
                reason = "cannot make a folder";
                break;
            }
            continue;
        }
        // The output is every file's data, one after another in the listing's order.
        std::optional<FileWriters::File> file;
        std::string linkTarget;
        if (wanted && !item.symlink) {
            file = files.begin(path);
            if (!file->valid()) {
                failed = true;
                reason = "cannot create a file";
                break;
            }
        }
        std::uint32_t crc = std::uint32_t(crc32(0, nullptr, 0));
        std::uint64_t left = item.size;
        bool ok = true;
        while (left > 0) {
            const std::size_t want = std::size_t(std::min<std::uint64_t>(left, chunk.size()));
            const std::size_t got = extract.read(chunk.data(), want);
            if (got != want) {
                ok = false;
                break;
            }
            crc = std::uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), unsigned(got)));
            if (file && !file->write(file->end(), chunk.data(), got)) {
                ok = false;
                break;
            }
            if (item.symlink && linkTarget.size() < 65536)
                linkTarget.append(chunk.data(), got);
            left -= got;
            consumed += got;
            job.advance.decoded(got);
            job.progress(
                unpacked ? std::uint64_t(double(consumed) / double(unpacked) * double(job.totalBytes)) : 0);
        }
        if (ok && item.crc && crc != *item.crc)
            ok = false;
        // A failed entry's descriptor is closed before its file is removed.
        if (!ok) {
            if (file)
                files.discard(std::move(*file));
        } else if (wanted) {
            ok = item.symlink ? writer.makeSymlink(path, linkTarget, item.mtime)
                              : files.finish(std::move(*file), item.mode.value_or(fileDefault), item.mtime);
        }
        if (!ok) {
            if (wanted)
                writer.removeEntry(path);
            failed = true;
            reason = "damaged data";
            break;
        }
        if (wanted)
            job.count(++written, std::uint32_t(items.size()));
    }
    files.wait();
    if (!failed && files.refused()) {
        failed = true;
        reason = "cannot write a file";
    }
    // Anything after the last entry means the listing and the data disagree.
    if (!failed && extract.read(chunk.data(), 1) != 0) {
        failed = true;
        reason = "unexpected data";
    }
    const int status = extract.finish();
    if (status != 0) {
        Result result = verdict(job, extract.errors(), job.password.has_value());
        if (result.outcome == Outcome::Unsupported)
            result.outcome = Outcome::Failed;
        return result;
    }
    if (failed)
        return {Outcome::Failed, reason};
    writer.finishDirectories();
    job.progress(job.totalBytes, true);
    return {};
}

} // namespace worker
