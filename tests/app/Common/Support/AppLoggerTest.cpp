#include "app/Common/Support/AppLogger.h"

#include "tests/support/TestSession.h"

#include <QFile>
#include <QRegularExpression>
#include <ctime>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

static_assert(!isLoggable<QString>, "a run-time text must be wrapped in LogSafe to reach the log");
static_assert(!isLoggable<const char*>);
static_assert(isLoggable<int> && isLoggable<LogSafe>);

namespace {

QByteArray logContents() {
    QFile file(appLogFileURL().toLocalFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeLog(const QByteArray& contents) {
    QFile file(appLogFileURL().toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// 9:05:03.042 today in local time.
std::chrono::system_clock::time_point nineFiveThree() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 3;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(42);
}

} // namespace

TEST(AppLogger, LinesHaveTheExactForm) {
    const struct {
        LogLevel level;
        LogSource source;
        const char* message;
        const char* expected;
    } cases[] = {
        {LogLevel::info,
         {"/src/app/Common/Passwords/QNBookMarkCacher.cpp", "loadBookMarks", 42},
         "Loaded 3 bookmarks",
         "09:05:03.042 INFO QNBookMarkCacher.loadBookMarks:42 - Loaded 3 bookmarks\n"},
        {LogLevel::info,
         {"QNViewController.extract.cpp", "batchExtract", 7},
         "Skipped\n  \t\n",
         "09:05:03.042 INFO QNViewController.batchExtract:7 - Skipped\n"},
        {LogLevel::verbose, {"a.cpp", "f", 1}, "m", "09:05:03.042 VERBOSE a.f:1 - m\n"},
        {LogLevel::debug, {"a.cpp", "f", 1}, "m", "09:05:03.042 DEBUG a.f:1 - m\n"},
        {LogLevel::warning, {"a.cpp", "f", 1}, "m", "09:05:03.042 WARNING a.f:1 - m\n"},
        {LogLevel::error,
         {"a.cpp", "f", 1},
         "line one\nline two ",
         "09:05:03.042 ERROR a.f:1 - line one\nline two\n"},
        {LogLevel::info, {"a.cpp", "f", 1}, "", "09:05:03.042 INFO a.f:1 -\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatLogLine(nineFiveThree(), c.level, c.source, c.message), c.expected);
}

TEST(AppLogger, TheFirstLineOfARunReplacesThePreviousRunsFile) {
    writeLog("the previous run's lines\n");
    // Asking for the file's place starts nothing: the old file is still there to be mailed.
    EXPECT_TRUE(appLogFileURL().toLocalFile().endsWith(QStringLiteral("/.cache/com.qn.Braxen/kelvra.log")));
    AppLogger::flush();
    EXPECT_EQ(logContents(), QByteArray("the previous run's lines\n"));

    const int first = __LINE__ + 1;
    APP_LOG_INFO("Extracted {} of {} archives into {}", 2, 3, LogSafe(QStringLiteral("/home/u/下载")));
    APP_LOG_INFO("All pending work has ended \n");
    AppLogger::flush();

    const QStringList lines = QString::fromUtf8(logContents()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << logContents().toStdString();
    EXPECT_TRUE(lines[2].isEmpty()) << "the file ends with a line feed";
    const QRegularExpression form(
        QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d{3} INFO AppLoggerTest\.TestBody:(\d+) - (.*)$)"));
    const auto one = form.match(lines[0]);
    const auto two = form.match(lines[1]);
    ASSERT_TRUE(one.hasMatch()) << lines[0].toStdString();
    ASSERT_TRUE(two.hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(one.captured(1).toInt(), first);
    EXPECT_EQ(one.captured(2), QStringLiteral("Extracted 2 of 3 archives into /home/u/下载"));
    EXPECT_EQ(two.captured(2), QStringLiteral("All pending work has ended"));
}

TEST(AppLogger, LinesFromManyThreadsNeverInterleave) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                APP_LOG_INFO("thread {} line {}", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    AppLogger::flush();
    const QStringList lines = QString::fromUtf8(logContents()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 800);
    int next[4] = {0, 0, 0, 0};
    const QRegularExpression form(QStringLiteral(R"( - thread (\d) line (\d+)$)"));
    for (const QString& line : lines) {
        const auto match = form.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const int t = match.captured(1).toInt();
        EXPECT_EQ(match.captured(2).toInt(), next[t]++) << "lines of one thread out of order";
    }
}

TEST(AppLogger, EachLineReachesTheFileAsItIsLoggedAndADeletedFileIsMadeAgain) {
    // No flush is asked for: what a killed run had logged must already be in the file.
    auto arrives = [](const QByteArray& text) {
        for (int i = 0; i < 300; ++i) {
            if (logContents().contains(text))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    APP_LOG_INFO("The first line of the run");
    EXPECT_TRUE(arrives("The first line of the run")) << logContents().toStdString();

    ASSERT_TRUE(QFile::remove(appLogFileURL().toLocalFile()));
    APP_LOG_INFO("A line after the file was deleted");
    EXPECT_TRUE(arrives("A line after the file was deleted")) << logContents().toStdString();
    EXPECT_FALSE(logContents().contains("The first line of the run"));
}
