// What a killed job leaves in a destination folder, and the clean-up that the next job into that
// folder makes of it: only our own names, only what no running job holds, never through a link.
#include "archive/read/Fd.h"
#include "archive/read/Staging.h"
#include "archive/zip/VolumeWriter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void write(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(Leftovers, StagingFoldersThatNoJobHoldsGoAndNothingElse) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("staging"));
    const QString outside = TestSession::instance().makeFolder(QStringLiteral("outside"));
    write(outside + QStringLiteral("/keep.txt"));
    // Left by a killed job, with a link inside that leads out of it.
    write(folder + QStringLiteral("/.braxen-0123456789abcdef/part/a.txt"));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/.braxen-0123456789abcdef/part/out")));
    // A link under our name, and names that are not ours.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/.braxen-fedcba9876543210")));
    write(folder + QStringLiteral("/.braxen-notes/n.txt"));
    write(folder + QStringLiteral("/.braxen-0123456789ABCDEF/n.txt"));
    write(folder + QStringLiteral("/report.txt"));

    qnla::UniqueFd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(dir.valid());
    // A running job's folder, held by this very process.
    std::optional<qnla::Staging> running = qnla::Staging::create(dir.get());
    ASSERT_TRUE(running);
    const QStringList before = entriesOf(folder);
    ASSERT_EQ(before.size(), 6);

    qnla::removeStaleStaging(dir.get());
    QStringList expected = before;
    expected.removeAll(QStringLiteral(".braxen-0123456789abcdef"));
    EXPECT_EQ(entriesOf(folder), expected);
    EXPECT_EQ(entriesOf(outside), QStringList{QStringLiteral("keep.txt")});

    // Once its job is done with it, a folder is gone by itself.
    running.reset();
    expected = entriesOf(folder);
    qnla::removeStaleStaging(dir.get());
    EXPECT_EQ(entriesOf(folder), expected);
}

TEST(Leftovers, TemporaryArchivesOfAJobThatNobodyHoldsGo) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("parts"));
    const QString outside = TestSession::instance().makeFolder(QStringLiteral("outside-parts"));
    write(outside + QStringLiteral("/keep.zip"));
    // A killed job's set of three volumes, a job still writing its set, a link under our name,
    // and a name that is not quite ours.
    for (const char* name : {"-0", "-1", "-2"})
        write(folder + QStringLiteral("/.braxen-part-00112233445566aa") + QLatin1String(name));
    write(folder + QStringLiteral("/.braxen-part-99112233445566bb-0"));
    write(folder + QStringLiteral("/.braxen-part-99112233445566bb-1"));
    // Sets whose first volume is already in place: one of a job killed while it renamed them,
    // one of a job still renaming, which holds its last temporary.
    write(folder + QStringLiteral("/.braxen-part-44112233445566dd-1"));
    write(folder + QStringLiteral("/.braxen-part-44112233445566dd-2"));
    write(folder + QStringLiteral("/.braxen-part-55112233445566ee-1"));
    write(folder + QStringLiteral("/.braxen-part-55112233445566ee-2"));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.zip"),
                            folder + QStringLiteral("/.braxen-part-77112233445566cc-0")));
    write(folder + QStringLiteral("/.braxen-part-notes"));
    write(folder + QStringLiteral("/Archive.zip"));
    const int held =
        ::open(QFile::encodeName(folder + QStringLiteral("/.braxen-part-99112233445566bb-0")).constData(),
               O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const qnla::UniqueFd renaming(
        ::open(QFile::encodeName(folder + QStringLiteral("/.braxen-part-55112233445566ee-2")).constData(),
               O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(renaming.valid());
    ASSERT_EQ(::flock(renaming.get(), LOCK_EX), 0);

    qnla::zip::removeStaleTemporaries(QFile::encodeName(folder).toStdString());
    EXPECT_EQ(entriesOf(folder),
              (QStringList{QStringLiteral(".braxen-part-55112233445566ee-1"),
                           QStringLiteral(".braxen-part-55112233445566ee-2"),
                           QStringLiteral(".braxen-part-77112233445566cc-0"),
                           QStringLiteral(".braxen-part-99112233445566bb-0"),
                           QStringLiteral(".braxen-part-99112233445566bb-1"),
                           QStringLiteral(".braxen-part-notes"), QStringLiteral("Archive.zip")}));
    EXPECT_EQ(entriesOf(outside), QStringList{QStringLiteral("keep.zip")});
    ::close(held);
}
