// Archives that other tools made, extracted and compared with what went in.
#include "tests/archive/read/ArchiveTestSupport.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace archivetest;

namespace {

// One way of making an archive. The command runs inside src/, so . is the tree to pack and ../ is
// the test folder; scratch files such as inner.zip go there, outside the tree, so that they are
// neither packed nor compared. The name doubles as folder name and gtest name, so it must be
// unique and hold only letters, digits and underscores.
struct FormatCase {
    const char* name;
    /// Made in the test folder from the tree in src/; "%A" is the archive's path.
    const char* command;
    // File name in the test folder. What stands before its first dot is the name expected for the
    // result: t.tar.gz gives t.
    const char* archive;
    /// What the result must hold: modes and links too, or only the files' contents.
    bool exact;
    // Null skips the check. A named tool that is not installed fails the case rather than skipping
    // it, so an incomplete setup cannot pass as a success.
    const char* program = nullptr; // a tool that must be installed
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class ExtractFormats : public ::testing::TestWithParam<FormatCase> {};

// Packs a fresh source tree with another tool, extracts it and compares the two trees through
// describe(), which turns each entry into text, so a mismatch names the path and what differs.
TEST_P(ExtractFormats, ResultHoldsWhatWentIn) {
    const FormatCase& c = GetParam();
    if (c.program && !haveProgram(QString::fromLatin1(c.program)))
        GTEST_FAIL() << c.program << " is not installed (scripts/packages.txt)";
    const QString dir = TestSession::instance().makeFolder(QString::fromLatin1(c.name));
    makeSourceTree(dir + QStringLiteral("/src"));
    QString command = QString::fromLatin1(c.command);
    const QString archive = dir + QLatin1Char('/') + QString::fromLatin1(c.archive);
    command.replace(QStringLiteral("%A"), archive);
    command.replace(QStringLiteral("$BRAXEN_SOURCE_DIR"), TestSession::sourceDir());
    ASSERT_TRUE(sh(dir + QStringLiteral("/src"), command));
    const QString out =
        TestSession::instance().makeFolder(QString::fromLatin1(c.name) + QStringLiteral("-out"));

    // In order: archive, destination, password book, known password, whether to delete the archive
    // after success.
    const Outcome outcome = extract({archive, out, {}, std::nullopt, false});
    ASSERT_TRUE(outcome.succeeded);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_TRUE(outcome.progressOnMainThread);
    ASSERT_TRUE(outcome.resultPath);
    // Several top-level items go into one folder named after the archive.
    const QString stem = QString::fromLatin1(c.archive).section(QLatin1Char('.'), 0, 0);
    EXPECT_EQ(*outcome.resultPath, out + QLatin1Char('/') + stem);
    // The result must be the sole entry: a staging folder left behind would show up here.
    EXPECT_EQ(entriesOf(out), QStringList{stem});

    // Described after the command has run, so files it adds to the tree are expected too, such as
    // zeros.bin in tar_bz2_runs. Without exact the modes are blank on both sides: hello.txt
    // becomes f:: and its hash rather than f:644: and its hash.
    auto expected = describe(dir + QStringLiteral("/src"), c.exact);
    auto actual = describe(*outcome.resultPath, c.exact);
    if (!c.exact) {
        // Formats that keep no links or modes: compare the files' contents.
        expected.erase(QStringLiteral("link"));
        actual.erase(QStringLiteral("link"));
        // With modes blank, a folder's whole entry is d: and says only that it exists. erase()
        // returns the iterator after the removed entry, so the loop steps forward just when
        // nothing was removed.
        for (auto* tree : {&expected, &actual})
            for (auto it = tree->begin(); it != tree->end();)
                it = it->second.startsWith(QLatin1String("d:")) ? tree->erase(it) : std::next(it);
    }
    EXPECT_EQ(actual, expected);
    // Times are kept (zip's are to two seconds).
    const QFileInfo source(dir + QStringLiteral("/src/sub/deeper/text.txt"));
    const QFileInfo result(*outcome.resultPath + QStringLiteral("/sub/deeper/text.txt"));
    EXPECT_LE(std::abs(source.lastModified().secsTo(result.lastModified())), 2);
}

// The options decide what exact may be: zip's -y and 7zz's -snl store a link as a link instead of
// the file it points to. The tree holds over 325,000 bytes of files, so bzip2 -1, with blocks of
// at most 100,000 bytes, makes at least four, and 64 KiB xz blocks come to at least five. In
// tar_bz2_streams the cut loses nothing: head takes the first 150,000 bytes and tail -c +150001
// starts at the very next one, giving two bzip2 streams in one file.
const FormatCase formatCases[] = {
    {"infozip", "zip -qry %A .", "t.zip", true, "zip"},
    {"infozip_streamed", "zip -qry - . > %A", "t.zip", true, "zip"},
    {"infozip_stored", "zip -qry0 %A .", "t.zip", true, "zip"},
    {"python_zip64", "python3 $BRAXEN_SOURCE_DIR/tests/archive/read/fixtures.py pyzip %A . zip64", "t.zip",
     false},
    {"prefixed_zip",
     "zip -qry ../inner.zip . && printf 'MZ-stub-program-bytes' > %A && cat ../inner.zip >> %A", "t.zip",
     true, "zip"},
    {"zip_bzip2", "7zz a -tzip -mm=BZip2 -snl %A . > /dev/null", "t.zip", false, "7zz"},
    {"zip_lzma", "7zz a -tzip -mm=LZMA -snl %A . > /dev/null", "t.zip", false, "7zz"},
    {"zip_deflate64", "7zz a -tzip -mm=Deflate64 -snl %A . > /dev/null", "t.zip", false, "7zz"},
    {"zip_xz", "7zz a -tzip -mm=XZ -snl %A . > /dev/null", "t.zip", false, "7zz"},
    {"zip_ppmd", "7zz a -tzip -mm=PPMd -snl %A . > /dev/null", "t.zip", false, "7zz"},
    {"sevenzip_solid", "7zz a -snl %A . > /dev/null", "t.7z", true, "7zz"},
    {"sevenzip_arm64_filter", "7zz a -snl -mf=ARM64 %A . > /dev/null", "t.7z", true, "7zz"},
    {"tar", "bsdtar -cf %A .", "t.tar", true, "bsdtar"},
    {"tar_gz", "tar -czf %A .", "t.tar.gz", true},
    {"tar_bz2", "tar -cjf %A .", "t.tar.bz2", true},
    {"tar_xz", "tar -cJf %A .", "t.tar.xz", true},
    {"tar_zst", "tar --zstd -cf %A .", "t.tar.zst", true, "zstd"},
    // Several blocks and streams, decoded on several threads at once.
    {"tar_bz2_blocks", "tar -cf - . | bzip2 -1 > %A", "t.tar.bz2", true},
    {"tar_bz2_streams",
     "tar -cf ../whole.tar . && head -c 150000 ../whole.tar | bzip2 -1 > %A && tail -c +150001 ../whole.tar "
     "| "
     "bzip2 >> %A",
     "t.tar.bz2", true},
    // Long runs: a block that decodes to more than is held for its turn.
    {"tar_bz2_runs", "head -c 10000000 /dev/zero > zeros.bin && tar -cf - . | bzip2 > %A", "t.tar.bz2", true},
    {"tar_xz_blocks", "tar -cf - . | xz -T2 --block-size=64KiB > %A", "t.tar.xz", true},
    {"tar_lz4", "bsdtar --lz4 -cf %A .", "t.tar.lz4", true, "lz4"},
    {"tar_Z", "bsdtar -Zcf %A .", "t.tar.Z", true, "bsdtar"},
    {"python_tgz", "python3 $BRAXEN_SOURCE_DIR/tests/archive/read/fixtures.py pytar %A . w:gz", "t.tgz",
     true},
    {"cpio", "bsdtar --format=newc -cf %A .", "t.cpio", true, "bsdtar"},
    {"iso", "bsdtar --format=iso9660 -cf %A .", "t.iso", false, "bsdtar"},
    {"cab", "gcab -c -z %A hello.txt run.sh sub/noise.bin sub/deeper/text.txt sub/empty", "t.cab", false,
     "gcab"},
    {"lzh", "python3 $BRAXEN_SOURCE_DIR/tests/archive/read/fixtures.py lzh %A .", "t.lzh", false},
    // One that begins with gzip's two bytes by chance: its first header's length and checksum.
    {"lzh_gzip_magic", "python3 $BRAXEN_SOURCE_DIR/tests/archive/read/fixtures.py lzh %A . gzip-magic",
     "t.lzh", false},
};

INSTANTIATE_TEST_SUITE_P(Formats, ExtractFormats, ::testing::ValuesIn(formatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A compressed file that is no archive has no top-level items to gather, so the result is the
// plain file, named by dropping the last suffix: notes.txt.gz gives notes.txt.
TEST(ExtractFormats, SingleCompressedFilesGiveTheirFile) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("single"));
    QFile file(dir + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Lines that look like a description of files (mtree) are still only text.
    const QByteArray text = QByteArray("#mtree\n./notes type=file size=10\n./other type=dir\n") +
                            QByteArray("some notes\n").repeated(1000);
    file.write(text);
    file.close();
    struct Compressor {
        const char* command;
        const char* suffix;
    };
    for (const Compressor& c : {Compressor{"gzip -kc notes.txt > notes.txt.gz", ".gz"},
                                Compressor{"bzip2 -kc notes.txt > notes.txt.bz2", ".bz2"},
                                Compressor{"xz -kc notes.txt > notes.txt.xz", ".xz"},
                                Compressor{"zstd -qc notes.txt > notes.txt.zst", ".zst"}}) {
        SCOPED_TRACE(c.suffix);
        ASSERT_TRUE(sh(dir, QString::fromLatin1(c.command)));
        const QString out =
            TestSession::instance().makeFolder(QStringLiteral("single-out") + QLatin1String(c.suffix));
        const Outcome outcome = extract(
            {dir + QStringLiteral("/notes.txt") + QLatin1String(c.suffix), out, {}, std::nullopt, false});
        ASSERT_TRUE(outcome.succeeded);
        EXPECT_EQ(outcome.resultPath, out + QStringLiteral("/notes.txt"));
        QFile result(out + QStringLiteral("/notes.txt"));
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        EXPECT_EQ(result.readAll(), text);
    }
}

// The zip holds folder entries and no file data, so success cannot depend on a file having been
// written. Its one top-level item, e, becomes the result itself: the listing shows one and three,
// not e.
TEST(ExtractFormats, AnArchiveOfEmptyFoldersIsASuccess) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("folders"));
    ASSERT_TRUE(sh(dir, QStringLiteral("mkdir -p e/one/two e/three && zip -qr e.zip e && mkdir out")));
    const Outcome outcome =
        extract({dir + QStringLiteral("/e.zip"), dir + QStringLiteral("/out"), {}, std::nullopt, false});
    ASSERT_TRUE(outcome.succeeded);
    EXPECT_EQ(entriesOf(*outcome.resultPath), (QStringList{QStringLiteral("one"), QStringLiteral("three")}));
}

TEST(ExtractFormats, ZstdZipEntriesAndTarHardLinks) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("zstdzip"));
    ASSERT_TRUE(
        fixture(dir, {QStringLiteral("damaged"), dir + QStringLiteral("/z.zip"), QStringLiteral("zstd")}));
    const Outcome zstd = extract({dir + QStringLiteral("/z.zip"), dir, {}, std::nullopt, false});
    ASSERT_TRUE(zstd.succeeded);
    QFile one(*zstd.resultPath + QStringLiteral("/one.txt"));
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    EXPECT_EQ(one.readAll(), QByteArray("zstd data\n").repeated(1000));

    // A hard link stays one file with two names.
    ASSERT_TRUE(sh(
        dir, QStringLiteral("mkdir -p h && echo linked > h/a.txt && ln h/a.txt h/b.txt && tar -cf h.tar h")));
    // A separate destination, because the source already takes the name h in the test folder and
    // the result would be numbered.
    const QString out = dir + QStringLiteral("/out");
    QDir().mkpath(out);
    const Outcome tar = extract({dir + QStringLiteral("/h.tar"), out, {}, std::nullopt, false});
    ASSERT_TRUE(tar.succeeded);
    struct stat a, b;
    ASSERT_EQ(::stat(QFile::encodeName(*tar.resultPath + QStringLiteral("/a.txt")).constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(*tar.resultPath + QStringLiteral("/b.txt")).constData(), &b), 0);
    // Equal inodes prove one file, and a link count of 2 that no further name was left, for
    // instance in a staging folder. Two copies with equal content would pass a content check but
    // not this.
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);
}

// Files are written on several threads; an entry still takes effect after the ones before it.
TEST(ExtractFormats, EntriesTakeEffectInTheArchivesOrder) {
    // The 300 small files, f0 to f299 with 0 to 299 bytes, give the writing threads work first.
    // Then x.txt occurs twice, 5,000 bytes followed by 6, and y.txt is a hard link to it. A late
    // first write would leave the long text in x.txt; a link made too early would tie y.txt to the
    // replaced file.
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("order"));
    ASSERT_TRUE(sh(
        dir,
        QStringLiteral("python3 -c \"import io, tarfile\n"
                       "t = tarfile.open('o.tar', 'w')\n"
                       "def add(name, data):\n"
                       "    i = tarfile.TarInfo(name); i.size = len(data); t.addfile(i, io.BytesIO(data))\n"
                       "for k in range(300): add('d/f%d' % k, b'x' * k)\n"
                       "add('d/x.txt', b'first' * 1000)\n"
                       "add('d/x.txt', b'second')\n"
                       "i = tarfile.TarInfo('d/y.txt'); i.type = tarfile.LNKTYPE; i.linkname = 'd/x.txt'\n"
                       "t.addfile(i)\n"
                       "t.close()\" && bzip2 -1 o.tar")));
    const QString out = dir + QStringLiteral("/out");
    QDir().mkpath(out);
    const Outcome outcome = extract({dir + QStringLiteral("/o.tar.bz2"), out, {}, std::nullopt, false});
    ASSERT_TRUE(outcome.succeeded);
    QFile later(*outcome.resultPath + QStringLiteral("/x.txt"));
    ASSERT_TRUE(later.open(QIODevice::ReadOnly));
    EXPECT_EQ(later.readAll(), QByteArray("second"));
    struct stat x, y;
    ASSERT_EQ(::stat(QFile::encodeName(*outcome.resultPath + QStringLiteral("/x.txt")).constData(), &x), 0);
    ASSERT_EQ(::stat(QFile::encodeName(*outcome.resultPath + QStringLiteral("/y.txt")).constData(), &y), 0);
    EXPECT_EQ(x.st_ino, y.st_ino);
    // 300 numbered files plus x.txt and y.txt; the repeated entry adds no file.
    EXPECT_EQ(QDir(*outcome.resultPath).entryList(QDir::Files).size(), 302);
}

// noise.bin holds 300,000 bytes, so under a limit of 100,000 its write cannot finish. The job must
// then fail, leave the destination empty and keep the archive, though the request asks for its
// removal on success.
TEST(ExtractFormats, AFailedWriteFailsTheJob) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("fsize"));
    makeSourceTree(dir + QStringLiteral("/src"));
    ASSERT_TRUE(
        sh(dir + QStringLiteral("/src"), QStringLiteral("zip -qry ../t.zip . && tar -czf ../t.tar.gz .")));
    // A file-size limit makes writes fail as a full disk would; the worker inherits it.
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (const char* name : {"t.zip", "t.tar.gz"}) {
        SCOPED_TRACE(name);
        const QString out = dir + QStringLiteral("/out-") + QLatin1String(name);
        QDir().mkpath(out);
        // Only the soft limit is lowered. The hard limit stays as it was, since an unprivileged
        // process may not raise it again and the old value could not be put back.
        rlimit small = saved;
        small.rlim_cur = 100000;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The limit holds for the whole test process too, so it is lifted right after the job,
        // ahead of the checks that may write output.
        const Outcome outcome =
            extract({dir + QLatin1Char('/') + QLatin1String(name), out, {}, std::nullopt, true});
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_FALSE(outcome.resultPath);
        EXPECT_EQ(entriesOf(out), QStringList());
        EXPECT_TRUE(QFile::exists(dir + QLatin1Char('/') + QLatin1String(name)));
    }
}

// One reading of an archive, the one other readers give: a zip's last end record, comment cut
// short or not, and a tar that ends with a zip is a tar. And what libarchive refuses part-way,
// 7zz may read whole, and then it is read.
TEST(ExtractFormats, ArchivesAreReadAsOtherReadersReadThem) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("onereading"));
    struct Case {
        const char* command;
        const char* archive;
        std::optional<QString> password;
        QStringList entries;
    };
    // The cases share one folder and run in turn, so each needs its own names; mkdir a would fail
    // if a were there already. In the tar case inner.zip is stored and comes last, so a zip end
    // record lies close to the end of t.tar: a reader that looked for that first would list a.txt
    // alone. Only the AES case carries a password.
    const Case cases[] = {
        {"python3 $F two-end-records two.zip",
         "two.zip",
         std::nullopt,
         {QStringLiteral("inner.zip"), QStringLiteral("outer.txt")}},
        {"mkdir -p t && echo text > t/a.txt && (cd t && zip -q0 inner.zip a.txt && tar -cf ../t.tar a.txt "
         "inner.zip)",
         "t.tar",
         std::nullopt,
         {QStringLiteral("a.txt"), QStringLiteral("inner.zip")}},
        // A level-2 header with a zero attribute byte after a level-0 one.
        {"python3 $F lzh-levels l.lzh",
         "l.lzh",
         std::nullopt,
         {QStringLiteral("first.txt"), QStringLiteral("second.txt")}},
        {"mkdir a && echo secret > a/s.txt && echo other > a/t.txt && cd a && 7zz a -tzip -mem=AES256 "
         "-mm=LZMA -psecret ../aes.zip s.txt t.txt >/dev/null",
         "aes.zip",
         QStringLiteral("secret"),
         {QStringLiteral("s.txt"), QStringLiteral("t.txt")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        QString command = QString::fromLatin1(c.command);
        command.replace(QStringLiteral("$F"),
                        TestSession::sourceDir() + QStringLiteral("/tests/archive/read/fixtures.py"));
        ASSERT_TRUE(sh(dir, command));
        const QString out = dir + QStringLiteral("/out-") + QLatin1String(c.archive);
        QDir().mkpath(out);
        const Outcome outcome =
            extract({dir + QLatin1Char('/') + QLatin1String(c.archive), out, {}, c.password, false});
        ASSERT_TRUE(outcome.succeeded);
        EXPECT_EQ(entriesOf(*outcome.resultPath), c.entries);
    }
}

class LegacyNames : public ::testing::TestWithParam<const char*> {};

// In cp932, GBK and Big5 the second byte of a character can be 0x5C, the backslash. Splitting the
// raw bytes into folders first could cut such a character in two, for example cp932's 0x95 0x5C,
// so a name has to be decoded before it is split.
TEST_P(LegacyNames, AreDecodedBeforeSplitting) {
    const QString encoding = QString::fromLatin1(GetParam());
    const QString dir = TestSession::instance().makeFolder(encoding);
    ASSERT_TRUE(fixture(dir, {QStringLiteral("legacy"), dir + QStringLiteral("/names.zip"), encoding}));
    const QString out = TestSession::instance().makeFolder(encoding + QStringLiteral("-out"));
    const Outcome outcome = extract({dir + QStringLiteral("/names.zip"), out, {}, std::nullopt, false});
    ASSERT_TRUE(outcome.succeeded);
    // The fixture's names, in UTF-8: one folder with two files whose names are their content.
    const QString folder = *outcome.resultPath;
    const QStringList files = entriesOf(folder);
    // Asserted before the loop, since an empty listing would pass it without one check.
    ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char('|')).toStdString();
    for (const QString& name : files) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // Each file holds its own path as folder/name in UTF-8, so the expected names need not be
        // repeated here. A wrongly guessed encoding gives a name that differs from the content.
        EXPECT_EQ(QFileInfo(folder).fileName() + QLatin1Char('/') + name, QString::fromUtf8(file.readAll()));
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, LegacyNames, ::testing::Values("cp932", "gbk", "big5", "cp866", "cp437"));

} // namespace
