#include "app/Common/Support/AppLogger.h"

#include "platform/core/Paths.h"

#include <QFile>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <spdlog/async_logger.h>
#include <spdlog/details/file_helper.h>
#include <spdlog/details/thread_pool.h>
#include <spdlog/sinks/base_sink.h>
#include <sys/stat.h>

namespace {

constexpr std::string_view levelName(LogLevel level) {
    switch (level) {
    case LogLevel::verbose:
        return "VERBOSE";
    case LogLevel::debug:
        return "DEBUG";
    case LogLevel::info:
        return "INFO";
    case LogLevel::warning:
        return "WARNING";
    case LogLevel::error:
        return "ERROR";
    }
    return "INFO";
}

constexpr spdlog::level::level_enum toSpdlog(LogLevel level) {
    switch (level) {
    case LogLevel::verbose:
        return spdlog::level::trace;
    case LogLevel::debug:
        return spdlog::level::debug;
    case LogLevel::info:
        return spdlog::level::info;
    case LogLevel::warning:
        return spdlog::level::warn;
    case LogLevel::error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

constexpr LogLevel fromSpdlog(spdlog::level::level_enum level) {
    switch (level) {
    case spdlog::level::trace:
        return LogLevel::verbose;
    case spdlog::level::debug:
        return LogLevel::debug;
    case spdlog::level::warn:
        return LogLevel::warning;
    case spdlog::level::err:
    case spdlog::level::critical:
        return LogLevel::error;
    default:
        return LogLevel::info;
    }
}

/// Formats the library's records as our lines.
class LineFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
        const std::string line =
            formatLogLine(msg.time, fromSpdlog(msg.level),
                          LogSource{msg.source.filename ? msg.source.filename : "",
                                    msg.source.funcname ? msg.source.funcname : "", msg.source.line},
                          std::string_view(msg.payload.data(), msg.payload.size()));
        dest.append(line.data(), line.data() + line.size());
    }
    std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<LineFormatter>(); }
};

/// Appends lines to the log file and tells waiters when a flush has reached it.
class LogFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit LogFileSink(std::string path)
        : m_path(std::move(path)) {}

    void waitForFlush(std::uint64_t count) {
        std::unique_lock lock(m_flushMutex);
        m_flushed.wait_for(lock, std::chrono::seconds(5), [&] { return m_flushes >= count; });
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // A file deleted during the run (by hand, by a cleaner of caches) is made again, since
        // lines written to it would reach no one.
        struct stat now {};
        if (m_open &&
            (::stat(m_path.c_str(), &now) != 0 || now.st_ino != m_inode || now.st_dev != m_device)) {
            m_file.close();
            m_open = false;
        }
        // Opened at the first line, and again at the next line after a failure; the helper
        // makes the folder when it is missing. A line that cannot be written is dropped.
        if (!m_open) {
            try {
                m_file.open(m_path, false);
                m_open = true;
            } catch (const spdlog::spdlog_ex&) {
                return;
            }
            struct stat opened {};
            if (::stat(m_path.c_str(), &opened) == 0) {
                m_inode = opened.st_ino;
                m_device = opened.st_dev;
            }
        }
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        try {
            m_file.write(line);
            // Handed to the system at once, so that a crash or a kill loses no line; no sync to
            // the disk, which would make every line wait for it.
            m_file.flush();
        } catch (const spdlog::spdlog_ex&) {
        }
    }
    void flush_() override {
        if (m_open)
            m_file.flush();
        const std::lock_guard lock(m_flushMutex);
        ++m_flushes;
        m_flushed.notify_all();
    }

private:
    const std::string m_path;
    spdlog::details::file_helper m_file;
    bool m_open = false;
    ino_t m_inode = 0;
    dev_t m_device = 0;
    std::mutex m_flushMutex;
    std::condition_variable m_flushed;
    std::uint64_t m_flushes = 0;
};

} // namespace

QUrl appLogFileURL() {
    static const QUrl url = QUrl::fromLocalFile(platform::Paths::caches() + QStringLiteral("/kelvra.log"));
    return url;
}

std::string formatLogLine(std::chrono::system_clock::time_point time, LogLevel level, const LogSource& source,
                          std::string_view message) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    std::string_view file = source.file;
    if (const auto slash = file.find_last_of('/'); slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    file = file.substr(0, file.find('.'));
    std::string line =
        fmt::format("{:02}:{:02}:{:02}.{:03} {} {}.{}:{} - {}", local.tm_hour, local.tm_min, local.tm_sec,
                    (millis + 1000) % 1000, levelName(level), file, source.function, source.line, message);
    const auto end = line.find_last_not_of(" \t\r\n\v\f");
    line.erase(end == std::string::npos ? 0 : end + 1);
    line.push_back('\n');
    return line;
}

struct AppLogger::Private {
    std::shared_ptr<spdlog::details::thread_pool> pool;
    std::shared_ptr<LogFileSink> sink;
    std::shared_ptr<spdlog::async_logger> logger;
    // Flushes are done in the order they are asked for, so the n-th asked is the n-th done.
    std::mutex flushMutex;
    std::uint64_t flushesAsked = 0;
};

std::atomic<AppLogger*> AppLogger::s_started = nullptr;

AppLogger& AppLogger::instance() {
    static AppLogger logger;
    return logger;
}

AppLogger::AppLogger()
    : d(std::make_unique<Private>()) {
    const QString path = appLogFileURL().toLocalFile();
    // Each run's file starts with its own first line; a failure to delete is of no matter.
    QFile::remove(path);
    // One worker keeps the lines in the order of the calls.
    d->pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
    d->sink = std::make_shared<LogFileSink>(QFile::encodeName(path).toStdString());
    d->sink->set_formatter(std::make_unique<LineFormatter>());
    d->logger = std::make_shared<spdlog::async_logger>("kelvra", d->sink, d->pool,
                                                       spdlog::async_overflow_policy::block);
    d->logger->set_level(spdlog::level::trace);
    d->logger->flush_on(spdlog::level::off);
    s_started = this;
}

AppLogger::~AppLogger() {
    s_started = nullptr;
    // The pool finishes what is queued before its thread ends; the file closes after.
    d->logger.reset();
    d->pool.reset();
}

void AppLogger::write(const LogSource& source, LogLevel level, std::string message) {
    d->logger->log(spdlog::source_loc{source.file, source.line, source.function}, toSpdlog(level), message);
}

void AppLogger::flush() {
    AppLogger* started = s_started;
    if (!started)
        return;
    Private* const d = started->d.get();
    std::uint64_t target = 0;
    {
        const std::lock_guard lock(d->flushMutex);
        target = ++d->flushesAsked;
        d->logger->flush();
    }
    d->sink->waitForFlush(target);
}
