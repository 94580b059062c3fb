/*
 * Checks a settings store kept as one defaults.plist in a folder, with real files and, in one
 * test, real processes. Suites opened on the same folder must agree, so a value written through
 * one has to show in the next read of the other. The later tests let several processes write at
 * once and then start from a file that cannot be parsed.
 */
#include "platform/core/AppGroupSuite.h"

#include "platform/core/Paths.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::AppGroupSuite;

TEST(AppGroupSuite, TheSharedSuiteLiesInTheGroupContainer) {
    ASSERT_NE(AppGroupSuite::shared(), nullptr);
    EXPECT_EQ(AppGroupSuite::shared()->path(),
              platform::Paths::groupContainer() + QStringLiteral("/defaults.plist"));
}

TEST(AppGroupSuite, EveryReadSeesWhatAnotherWriterStored) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("group"));
    AppGroupSuite reader(folder);
    AppGroupSuite writer(folder);
    EXPECT_FALSE(reader.object(QStringLiteral("hideActionExtract")).isValid());
    writer.set(QStringLiteral("hideActionExtract"), true);
    EXPECT_EQ(reader.object(QStringLiteral("hideActionExtract")), QVariant(true));
    writer.set(QStringLiteral("hideActionExtract"), false);
    EXPECT_EQ(reader.object(QStringLiteral("hideActionExtract")), QVariant(false));
    writer.remove(QStringLiteral("hideActionExtract"));
    EXPECT_FALSE(reader.object(QStringLiteral("hideActionExtract")).isValid());
}

TEST(AppGroupSuite, WritersInSeveralProcessesLoseNoChange) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("group"));
    constexpr int processes = 4;
    constexpr int keysEach = 30;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AppGroupSuite suite(folder);
            bool ok = true;
            // The call to set stands left of && so that one failed write does not skip the writes
            // after it.
            for (int i = 0; i < keysEach; ++i)
                ok = suite.set(QStringLiteral("p%1-%2").arg(p).arg(i), i) && ok;
            // _exit ends the child without running the exit handlers and static destructors it
            // inherited from the test runner.
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Keys differ by process and index, from p0-0 to p3-29, so 4 * 30 = 120 must remain. A writer
    // that saved a stale copy of the dictionary would drop another's keys and lower the count.
    EXPECT_EQ(AppGroupSuite(folder).dictionaryRepresentation().size(), processes * keysEach);
}

TEST(AppGroupSuite, ADamagedFileReadsEmptyAndIsKeptAsideByTheNextChange) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("group"));
    // The text stops inside a key element, so it cannot be parsed as a property list.
    const QByteArray damaged("<?xml version=\"1.0\"?><plist><dict><key>half");
    {
        QFile file(folder + QStringLiteral("/defaults.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    AppGroupSuite suite(folder);
    EXPECT_TRUE(suite.dictionaryRepresentation().isEmpty());
    ASSERT_TRUE(suite.set(QStringLiteral("hideActionPreview"), true));
    EXPECT_EQ(suite.object(QStringLiteral("hideActionPreview")), QVariant(true));
    // The end of the name is not fixed, so the file is looked up by pattern and then compared by
    // content.
    const QStringList aside = QDir(folder).entryList({QStringLiteral("defaults.plist.damaged-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder + QLatin1Char('/') + aside.front());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
}
