/*
 * Drives the usage log through its static calls and reads the file back as JSON, one object per
 * line. The tests cover silence before the start, the limit on the file's size and the line
 * written when a process dies by a signal. The exact line counts rely on the log being empty when
 * a test begins.
 */
#include "platform/core/UsageReports.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// A missing file gives an empty list. The empty piece after the last newline is skipped, while a
// line that does not parse stays in the list as an empty object, which a test can detect.
QList<QJsonObject> lines() {
    QFile file(UsageReports::filePath());
    QList<QJsonObject> result;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    return result;
}

} // namespace

TEST(UsageReports, KeepsEventsOnlyOnceStartedOneJsonObjectALine) {
    UsageReports::event(QStringLiteral("Before"));
    EXPECT_FALSE(QFile::exists(UsageReports::filePath()));

    UsageReports::start(QStringLiteral("user-1"), QStringLiteral("NZ"));
    UsageReports::event(QStringLiteral("App_Launch"));
    UsageReports::event(QStringLiteral("PromoteReflo"), {{QStringLiteral("Action"), QStringLiteral("Show")}});

    const QList<QJsonObject> got = lines();
    // Start writes a line of its own, so two events make three lines; the event sent before it is
    // not caught up on.
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0][QStringLiteral("event")].toString(), QStringLiteral("Start"));
    EXPECT_EQ(got[0][QStringLiteral("user")].toString(), QStringLiteral("user-1"));
    EXPECT_EQ(got[1][QStringLiteral("event")].toString(), QStringLiteral("App_Launch"));
    EXPECT_EQ(got[2][QStringLiteral("properties")].toObject()[QStringLiteral("Action")].toString(),
              QStringLiteral("Show"));
}

TEST(UsageReports, FileStaysWithinItsBoundAndKeepsTheNewestLines) {
    UsageReports::start(QStringLiteral("u"), QStringLiteral("c"));
    const QString padding(200, QLatin1Char('x'));
    // 3000 events with 200 characters of padding come to more than 600000 bytes before any
    // trimming.
    for (int i = 0; i < 3000; ++i)
        UsageReports::event(QStringLiteral("E%1").arg(i), {{QStringLiteral("p"), padding}});
    EXPECT_LE(QFile(UsageReports::filePath()).size(), UsageReports::maximumSize);
    const QList<QJsonObject> got = lines();
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.last()[QStringLiteral("event")].toString(), QStringLiteral("E2999"));
    for (const QJsonObject& line : got)
        EXPECT_FALSE(line.isEmpty()) << "a line was cut in half";
}

TEST(UsageReports, ACrashIsNotedAndStillEndsTheProcessBySignal) {
    // The crash takes place in a child, so the test process survives to read the log.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UsageReports::start(QStringLiteral("u"), QStringLiteral("c"));
        std::raise(SIGABRT);
        // Reached only if raise() returns; the normal exit then fails the WIFSIGNALED check.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const QList<QJsonObject> got = lines();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[1][QStringLiteral("event")].toString(), QStringLiteral("Crash"));
    EXPECT_EQ(got[1][QStringLiteral("signal")].toInt(), SIGABRT);
}
