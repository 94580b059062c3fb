#pragma once

#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <type_traits>

/// The path of the log file, "kelvra.log" in the caches folder. Asking for it does not start
/// the logger, so the previous run's file is still there until the first line is logged.
QUrl appLogFileURL();

enum class LogLevel { verbose, debug, info, warning, error };

/// Where a line was logged from; the macro below fills it in.
struct LogSource {
    const char* file;
    const char* function;
    int line;
};

/// One log line: "HH:mm:ss.SSS LEVEL File.function:line - message", in local time, where File is
/// the source file's name up to its first point; trailing white space removed, one line feed added.
std::string formatLogLine(std::chrono::system_clock::time_point time, LogLevel level, const LogSource& source,
                          std::string_view message);

/// Run-time text for the log that the caller has checked holds no password or other secret.
/// It is the only way that text known only at run time reaches the log: the format is a
/// literal, and the other arguments may only be numbers. Never wrap a password, masked or plain.
class LogSafe {
public:
    explicit LogSafe(const QString& text)
        : m_utf8(text.toStdString()) {}
    const std::string& utf8() const { return m_utf8; }

private:
    std::string m_utf8;
};

template <typename T>
inline constexpr bool isLoggable =
    std::is_arithmetic_v<std::remove_cvref_t<T>> || std::is_same_v<std::remove_cvref_t<T>, LogSafe>;

template <>
struct fmt::formatter<LogSafe> : fmt::formatter<std::string_view> {
    template <typename Context>
    auto format(const LogSafe& text, Context& context) const {
        return fmt::formatter<std::string_view>::format(text.utf8(), context);
    }
};

/// The application's one log: a file that the first line of a run starts afresh and that is
/// then appended to on a thread of its own, without rotation. Log with APP_LOG_INFO.
class AppLogger {
public:
    static AppLogger& instance();
    ~AppLogger();

    template <typename... Args>
    void info(const LogSource& source, fmt::format_string<Args...> format, Args&&... args) {
        static_assert(
            (isLoggable<Args> && ...),
            "log only numbers and LogSafe texts: check that the text holds no secret, then wrap it");
        write(source, LogLevel::info, fmt::format(format, std::forward<Args>(args)...));
    }

    /// Waits until every line queued so far is in the file, as before it is attached to mail.
    /// While the run has logged nothing it does nothing: the previous run's file stays.
    static void flush();

private:
    AppLogger();
    void write(const LogSource& source, LogLevel level, std::string message);

    struct Private;
    std::unique_ptr<Private> d;
    static std::atomic<AppLogger*> s_started;
};

/// Logs one line at the info level with the caller's file, function and line:
///     APP_LOG_INFO("Skipped {} of {} items", skipped, total);
///     APP_LOG_INFO("Cannot read {}", LogSafe(path));
#define APP_LOG_INFO(format, ...)                                                                            \
    AppLogger::instance().info(LogSource{__FILE__, __func__, __LINE__}, format __VA_OPT__(, ) __VA_ARGS__)
