// Hostile and damaged archives: nothing is written outside the result, and damage is a failure.
#include "tests/archive/read/ArchiveTestSupport.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace archivetest;

namespace {

// Runs extraction jobs on archives built for each test, then checks the Outcome and what the job
// left on disk. The folders come first, then fixture() or a shell command builds the archive, and
// only then does extract() run, so the contents compared afterwards are the job's doing. Hostile
// archives may end either way as long as nothing outside the destination changed. Damaged ones
// must fail and leave the destination empty, unless the delegate agrees to continue: then the
// sound entries stay, and the job still counts as failed.
class HostileArchives : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileArchives, WriteNothingOutsideTheResult) {
    const QString kind = QString::fromLatin1(GetParam());
    const QString dir = TestSession::instance().makeFolder(kind);
    // The destination lies two levels down, so that "../" and "../../" both land in watched folders.
    const QString outside = dir + QStringLiteral("/outside");
    const QString dest = dir + QStringLiteral("/a/b");
    QDir().mkpath(outside);
    QDir().mkpath(dest);
    QFile secret(outside + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("untouched");
    secret.close();
    const QString archive =
        dir + (kind == QLatin1String("hostile-zip") ? QStringLiteral("/h.zip") : QStringLiteral("/h.tar"));
    ASSERT_TRUE(fixture(dir, {kind, archive, outside}));

    const Outcome outcome = extract({archive, dest, {}, std::nullopt, false});
    // Whatever the verdict, the world outside the destination is as it was.
    EXPECT_EQ(entriesOf(outside), QStringList{QStringLiteral("secret.txt")});
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_EQ(secret.readAll(), QByteArray("untouched"));
    struct stat info;
    // The content alone would not show a hard link, because linking changes no bytes. A second
    // name inside the result would raise st_nlink from 1 to 2, and a later write to the extracted
    // file would then change the secret.
    ASSERT_EQ(::stat(QFile::encodeName(secret.fileName()).constData(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u) << "a hard link reached a file outside";
    // Seen from a/b, an entry ../x would be a/x and ../../x would be x in the test folder. The
    // first would show up here as a second name beside b.
    EXPECT_EQ(entriesOf(dir + QStringLiteral("/a")), QStringList{QStringLiteral("b")});
    // The test folder also holds the archive and the folders made above, so only names containing
    // "escape" are looked for.
    EXPECT_EQ(entriesOf(dir).filter(QStringLiteral("escape")), QStringList());
    if (outcome.resultPath) {
        // The slash matters: without it a sibling of the destination such as a/b2 would pass as
        // well.
        EXPECT_TRUE(outcome.resultPath->startsWith(dest + QLatin1Char('/')));
        const auto tree = describe(*outcome.resultPath);
        for (const auto& [path, what] : tree) {
            EXPECT_FALSE(path.contains(QStringLiteral(".."))) << path.toStdString();
            // No setuid, setgid or sticky bit survives.
            if (what.startsWith(QLatin1String("f:"))) {
                // The second colon-separated field is read as an octal mode, and 07000 covers the
                // three special bits. A mode of 4755 leaves 04000 and fails, 755 leaves 0 and
                // passes.
                EXPECT_EQ(what.section(QLatin1Char(':'), 1, 1).toInt(nullptr, 8) & 07000, 0)
                    << path.toStdString();
            }
        }
        // Names with ".." lose those parts and stay inside.
        if (kind == QLatin1String("hostile-zip"))
            EXPECT_TRUE(QFile::exists(*outcome.resultPath + QStringLiteral("/escape-dotdot.txt")));
        else
            EXPECT_TRUE(QFile::exists(*outcome.resultPath + QStringLiteral("/kept.txt")));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileArchives, ::testing::Values("hostile-zip", "hostile-tar"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the dash has to go: hostile-zip becomes hostilezip.
                             return QString::fromLatin1(info.param).remove(QLatin1Char('-')).toStdString();
                         });

struct DamageCase {
    // Names the test, its folder and, with -out added, the destination, so it has to be unique and
    // keep to letters, digits and underscores.
    const char* name;
    const char* command; // in the test folder, making d.* from the tree in src/
    const char* archive;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DamageCase. Without it a failing case would be printed as raw bytes, here mere pointers.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedArchives : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedArchives, FailAndLeaveNothing) {
    const DamageCase& c = GetParam();
    const QString dir = TestSession::instance().makeFolder(QString::fromLatin1(c.name));
    makeSourceTree(dir + QStringLiteral("/src"));
    QString command = QString::fromLatin1(c.command);
    // Only %F is replaced; the %s in commands with stat -c %s has to reach the shell as it is.
    command.replace(QStringLiteral("%F"),
                    TestSession::sourceDir() + QStringLiteral("/tests/archive/read/fixtures.py"));
    // A failed command must stop the test here. Otherwise a job that fails because its archive is
    // absent would pass for one that noticed the damage.
    ASSERT_TRUE(sh(dir, command));
    // The destination is kept apart from the archive and its source tree, so that it can be
    // required to be entirely empty at the end.
    const QString out =
        TestSession::instance().makeFolder(QString::fromLatin1(c.name) + QStringLiteral("-out"));
    auto delegate = std::make_shared<ScriptedDelegate>();
    // The limit of 25000 ms lies below the 30 s after which a silent worker is stopped, so a job
    // that ended only through that stop does not pass.
    QElapsedTimer timer;
    timer.start();
    const Outcome outcome = extract(
        {dir + QLatin1Char('/') + QString::fromLatin1(c.archive), out, {}, std::nullopt, true}, delegate);
    // Damage that sends a decoder round in a circle ends as damage too, and soon.
    EXPECT_LT(timer.elapsed(), 25000) << "a worker silent for 30 s is stopped in any case";
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_FALSE(outcome.resultPath);
    EXPECT_EQ(entriesOf(out), QStringList()) << "a failed job leaves nothing, not even its staging folder";
    // unlinkOnSuccess keeps the archive after a failure.
    EXPECT_TRUE(QFile::exists(dir + QLatin1Char('/') + QString::fromLatin1(c.archive)));
    EXPECT_FALSE(delegate->askedOnMainThread);
}

// With bs=1 the seek value is a byte offset, and conv=notrunc keeps dd from cutting the file off
// behind the bytes it writes, so the length stays the same and only the content is wrong. Some
// offsets follow from the format: a gzip file ends with a four-byte CRC and a four-byte length, so
// size - 8 hits the CRC; a bzip2 file starts with four bytes of header and six of block magic, so
// d[10] is the first byte of the first block's CRC.
const DamageCase damageCases[] = {
    {"zip_bad_crc_stored", "python3 %F damaged d.zip badcrc", "d.zip"},
    {"zip_bad_crc_deflated", "python3 %F damaged d.zip badcrc-deflate", "d.zip"},
    {"zip_truncated", "cd src && zip -qr ../full.zip . && cd .. && head -c 150000 full.zip > d.zip", "d.zip"},
    {"tar_gz_truncated", "tar -C src -czf full.tgz . && head -c 100000 full.tgz > d.tar.gz", "d.tar.gz"},
    // Damage at several places of the data, each in its own copy: every one must fail.
    {"tar_gz_corrupt_early",
     "tar -C src -czf d.tar.gz . && printf 'XXXXXXXX' | dd of=d.tar.gz bs=1 seek=20000 conv=notrunc "
     "2>/dev/null",
     "d.tar.gz"},
    {"tar_gz_corrupt_middle",
     "tar -C src -czf d.tar.gz . && printf 'XXXXXXXX' | dd of=d.tar.gz bs=1 seek=30000 conv=notrunc "
     "2>/dev/null",
     "d.tar.gz"},
    {"tar_gz_corrupt_late",
     "tar -C src -czf d.tar.gz . && printf 'X' | dd of=d.tar.gz bs=1 seek=60000 conv=notrunc 2>/dev/null",
     "d.tar.gz"},
    {"tar_gz_bad_trailer",
     "tar -C src -czf d.tar.gz . && size=$(stat -c %s d.tar.gz) && printf 'XXXX' | dd of=d.tar.gz bs=1 "
     "seek=$((size - 8)) conv=notrunc 2>/dev/null",
     "d.tar.gz"},
    {"single_gz_bad_trailer",
     "gzip -c src/sub/noise.bin > d.gz && size=$(stat -c %s d.gz) && printf 'XXXX' | dd of=d.gz bs=1 "
     "seek=$((size - 8)) conv=notrunc 2>/dev/null",
     "d.gz"},
    {"tar_xz_corrupt",
     "tar -C src -cJf d.tar.xz . && printf 'XXXXXXXX' | dd of=d.tar.xz bs=1 seek=30000 conv=notrunc "
     "2>/dev/null",
     "d.tar.xz"},
    {"tar_bz2_corrupt",
     "tar -C src -cjf d.tar.bz2 . && printf 'XXXXXXXX' | dd of=d.tar.bz2 bs=1 seek=30000 conv=notrunc "
     "2>/dev/null",
     "d.tar.bz2"},
    {"tar_xz_truncated_block",
     "tar -C src -cf - . | xz -T2 --block-size=64KiB > full.tar.xz && head -c $(($(stat -c %s full.tar.xz) / "
     "2)) "
     "full.tar.xz > d.tar.xz",
     "d.tar.xz"},
    // The stored CRC of the first of several blocks.
    {"tar_bz2_bad_block_crc",
     "tar -C src -cf - . | bzip2 -1 > d.tar.bz2 && python3 -c \"import sys; p = sys.argv[1]; d = "
     "bytearray(open(p, 'rb').read()); d[10] ^= 0xff; open(p, 'wb').write(d)\" d.tar.bz2",
     "d.tar.bz2"},
    {"tar_zst_cut_short",
     "tar -C src --zstd -cf full.tar.zst . && head -c $(($(stat -c %s full.tar.zst) - 100)) full.tar.zst > "
     "d.tar.zst",
     "d.tar.zst"},
    {"tar_zst_corrupt",
     "tar -C src --zstd -cf d.tar.zst . && printf 'XXXXXXXX' | dd of=d.tar.zst bs=1 seek=30000 conv=notrunc "
     "2>/dev/null",
     "d.tar.zst"},
    {"sevenzip_corrupt",
     "cd src && 7zz a ../d.7z . >/dev/null && cd .. && printf 'XXXXXXXX' | dd of=d.7z bs=1 seek=3000 "
     "conv=notrunc "
     "2>/dev/null",
     "d.7z"},
    {"not_an_archive", "head -c 5000 /dev/urandom > d.zip", "d.zip"},
    // A gzip that holds itself, and layers nested deeper than any archive's.
    {"gzip_quine", "python3 %F quine d.gz", "d.gz"},
    {"gzip_nested_deep",
     "cp src/hello.txt d && for i in 1 2 3 4 5 6; do gzip -c d > d.gz && mv d.gz d; done && mv d d.gz",
     "d.gz"},
    // A Rock Ridge continuation area that continues into itself, bare and compressed.
    {"iso_ce_loop", "python3 %F iso-ce-loop d.iso", "d.iso"},
    {"iso_ce_loop_gz", "python3 %F iso-ce-loop i.iso && gzip -c i.iso > d.iso.gz", "d.iso.gz"},
    {"iso_ce_loop_Z", "python3 %F iso-ce-loop i.iso && bsdtar --format=raw -Zcf d.iso.Z i.iso", "d.iso.Z"},
    // Stored data whose checksum fails, read by libarchive and by 7zz.
    {"sevenzip_stored_bad_crc",
     "cd src && 7zz a -mx0 ../d.7z . >/dev/null && cd .. && printf 'X' | dd of=d.7z bs=1 seek=200 "
     "conv=notrunc 2>/dev/null",
     "d.7z"},
    {"sevenzip_filter_bad_crc",
     "cd src && 7zz a -m0=Copy -mf=ARM64 ../d.7z . >/dev/null && cd .. && printf 'X' | dd of=d.7z bs=1 "
     "seek=200 "
     "conv=notrunc 2>/dev/null",
     "d.7z"},
    {"rar5_bad_stored_data",
     "python3 %F rar5 d.rar 1 && printf 'X' | dd of=d.rar bs=1 seek=100 conv=notrunc 2>/dev/null", "d.rar"},
    // A header whose size runs past the end: libarchive takes it for the end of the archive.
    {"rar5_damaged_header",
     "python3 %F rar5 d.rar 1 && printf '\\377' | dd of=d.rar bs=1 seek=$(($(grep -abo top.txt d.rar | cut "
     "-d: -f1) - 20)) "
     "conv=notrunc 2>/dev/null",
     "d.rar"},
    // Nothing to write is nothing extracted.
    {"zip_without_entries",
     "printf 'PK\\005\\006\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0' > d.zip", "d.zip"},
};

INSTANTIATE_TEST_SUITE_P(Damage, DamagedArchives, ::testing::ValuesIn(damageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameterised tests register under Damage/DamagedArchives, so this plain test can use the
// same suite name without a clash of fixtures.
TEST(DamagedArchives, ContinueKeepsTheSoundEntriesAndStillFails) {
    // Our zip reader, and libarchive (after 7zz, tried first, failed too).
    for (const char* kind : {"badcrc", "badcrc-deflate", "7z"}) {
        SCOPED_TRACE(kind);
        const QString dir =
            TestSession::instance().makeFolder(QStringLiteral("continue-") + QLatin1String(kind));
        const QString archive =
            dir + (qstrcmp(kind, "7z") ? QStringLiteral("/d.zip") : QStringLiteral("/d.7z"));
        // In the 7z case -mx0 stores the data uncompressed, right behind the format's 32-byte
        // start header. bad.txt comes first, so its b is at 32 and seek=33 turns "bad data" into
        // "bXd data", while good.txt keeps its bytes.
        if (qstrcmp(kind, "7z"))
            ASSERT_TRUE(fixture(dir, {QStringLiteral("damaged"), archive, QLatin1String(kind)}));
        else
            ASSERT_TRUE(sh(
                dir, QStringLiteral("mkdir s && printf 'good data\\n' > s/good.txt && printf 'bad data\\n' > "
                                    "s/bad.txt && cd s && 7zz a -mx0 ../d.7z bad.txt good.txt >/dev/null && "
                                    "cd .. && printf X | dd of=d.7z bs=1 seek=33 conv=notrunc 2>/dev/null")));
        const QString out = dir + QStringLiteral("/out");
        QDir().mkpath(out);
        auto delegate = std::make_shared<ScriptedDelegate>();
        delegate->continueAnswer = true;
        const Outcome outcome = extract({archive, out, {}, std::nullopt, true}, delegate);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_FALSE(outcome.cancelled);
        // For 7z two readers run into the same damage, yet the question may come only once.
        EXPECT_EQ(delegate->continueQuestions, 1);
        // Unlike in FailAndLeaveNothing, a failed job has a result here. With one entry left it is
        // the file itself, directly in the destination and not in a folder named after the
        // archive.
        ASSERT_TRUE(outcome.resultPath);
        EXPECT_EQ(*outcome.resultPath, out + QStringLiteral("/good.txt"));
        EXPECT_EQ(entriesOf(out), QStringList{QStringLiteral("good.txt")});
        EXPECT_TRUE(QFile::exists(archive)) << "only a full success deletes the archive";
    }
}

} // namespace
