// Bounded randomised runs of the parsers that read what another process or an archive wrote.
#include "archive/read/EntryNames.h"
#include "archive/read/Protocol.h"
#include "archive/read/Volumes.h"
#include "archive/read/ZipDirectory.h"
#include "tests/archive/read/ArchiveTestSupport.h"
#include "tests/support/TestSession.h"

#include <QFile>
#include <gtest/gtest.h>
#include <random>

using namespace qnla;
using namespace qnla::protocol;

// Even rounds leave the stream whole and demand the exact payloads back. Odd rounds overwrite up
// to four bytes, after which no particular result can be expected, only that nothing crashes and
// no payload exceeds maxPayload.
TEST(ProtocolFuzz, FramesSurviveAnyCutAndAnyGarbage) {
    // The seed is fixed, so a failing round fails again on the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        // A valid stream of messages, then cut at random points, with random bytes mixed in.
        std::string stream;
        std::vector<std::string> sent;
        for (int i = 0; i < 5; ++i) {
            // Lengths run from 0 to 299, so empty payloads take part as well.
            std::string payload(random() % 300, '\0');
            for (auto& c : payload)
                c = char(random());
            sent.push_back(payload);
            stream += frame(Kind::Entry, payload);
        }
        const bool garbage = round % 2;
        if (garbage)
            for (int i = 0; i < 4; ++i)
                stream[random() % stream.size()] = char(random());
        FrameReader reader;
        std::vector<std::string> got;
        for (std::size_t pos = 0; pos < stream.size();) {
            // Pieces of 1 to 64 bytes split frames at arbitrary places, headers included. The last
            // piece may ask for more than is left: substr cuts the count short, and the loop
            // condition keeps pos itself inside the stream.
            const std::size_t n = 1 + random() % 64;
            reader.feed(std::string_view(stream).substr(pos, n));
            pos += n;
            // One piece can finish several short frames, or none, so the reader is drained after
            // each feed until next() has nothing to give.
            while (auto message = reader.next()) {
                ASSERT_LE(message->payload.size(), maxPayload);
                got.push_back(message->payload);
                // The payload is noise, so the values read mean nothing. What counts is that a
                // string length made of random bytes does not lead the reader outside the payload.
                Reader fields(message->payload);
                fields.str();
                fields.u64();
                fields.u8();
                (void)fields.ok();
            }
        }
        if (!garbage) {
            ASSERT_EQ(got, sent);
        }
    }
}

// Every proper prefix of a valid payload lacks at least the last byte of the final u64, so ok()
// has to be false after the four reads, whichever of them ran short. The reads go on without a
// check in between, which means an early failure must still show at the end.
TEST(ProtocolFuzz, ReaderNeverReadsPastItsPayload) {
    const std::string text = Writer().u8(1).str("abc").u32(7).u64(9).bytes();
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        Reader reader(std::string_view(text).substr(0, cut));
        reader.u8();
        reader.str();
        reader.u32();
        reader.u64();
        EXPECT_FALSE(reader.ok());
    }
    // The uncut payload gives back each value in the order it was written, and atEnd() confirms
    // that no byte is left over.
    Reader whole(text);
    EXPECT_EQ(whole.u8(), 1);
    EXPECT_EQ(whole.str(), "abc");
    EXPECT_EQ(whole.u32(), 7u);
    EXPECT_EQ(whole.u64(), 9u);
    EXPECT_TRUE(whole.ok() && whole.atEnd());
    FrameReader oversized;
    // These five bytes alone must settle the matter. next() returns nothing for an incomplete
    // frame too, so broken() is what tells a refused stream from one that is waiting for more
    // bytes.
    oversized.feed(std::string("L\xff\xff\xff\x7f", 5));
    EXPECT_FALSE(oversized.next());
    EXPECT_TRUE(oversized.broken());
}

// Starts from a real archive made by the zip program, damages a fresh copy in each round and
// parses it from disk. Refusing a damaged archive is a good outcome; accepting one obliges the
// parser to return only entries that lie inside the file.
TEST(ZipDirectoryFuzz, MutatedArchivesNeverCrashTheParser) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("zipfuzz"));
    archivetest::makeSourceTree(dir + QStringLiteral("/src"));
    ASSERT_TRUE(archivetest::sh(dir + QStringLiteral("/src"), QStringLiteral("zip -qry ../z.zip .")));
    QFile file(dir + QStringLiteral("/z.zip"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    // The tail holds the directory: mutate there most.
    std::mt19937 random(11);
    const std::string path = QString(dir + QStringLiteral("/m.zip")).toStdString();
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes = original;
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips; ++i) {
            // Three flips in four land in the last 1200 bytes, the rest anywhere in the file. The
            // index stays in range only while the archive is at least 1200 bytes long, so the
            // source tree must not shrink below that.
            const int span = random() % 4 ? 1200 : bytes.size();
            bytes[bytes.size() - 1 - int(random() % span)] = char(random());
        }
        // Every tenth round also loses its end, keeping between 0 and size - 1 bytes.
        if (round % 10 == 0)
            bytes.truncate(int(random() % bytes.size()));
        QFile out(QString::fromStdString(path));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        VolumeSource source;
        if (!source.open({path}))
            continue;
        // The second argument is true in every third round, so both of its values meet damaged
        // input.
        const auto result = parseZipDirectory(source, round % 3 == 0);
        if (result.directory) {
            for (const auto& entry : result.directory->entries) {
                // Damage can put any number into an offset field, so an entry that comes out of
                // the parser must already have been checked against the size of the source.
                EXPECT_LT(entry.localHeader, source.size());
                // An entry may still have no usable data offset. When there is one, the compressed
                // data may end exactly at the end of the source but not beyond it.
                if (const auto start = zipDataOffset(source, entry)) {
                    EXPECT_LE(*start + entry.compressedSize, source.size());
                }
                (void)splitEntryPath(NameDecoder(true).decode(entry.name));
            }
        }
    }
}

TEST(EntryNames, PathsStayBelowAndNamesNumberLikeTheApplication) {
    // Both slashes separate, and empty, "." and ".." parts are dropped. A ".." does not take away
    // the part before it: "c\..\d" gives c and d, not d alone.
    EXPECT_EQ(splitEntryPath("../../a/./b//c\\..\\d"), (EntryPath{"a", "b", "c", "d"}));
    EXPECT_EQ(splitEntryPath("/etc/passwd"), (EntryPath{"etc", "passwd"}));
    EXPECT_TRUE(splitEntryPath("../..").empty());
    // The number goes before the last extension only, so "a.tar.gz" becomes "a.tar 2.gz". A
    // leading dot does not start an extension, and a name without one gets the number at its end.
    EXPECT_EQ(numberedName("report.txt", 2), "report 2.txt");
    EXPECT_EQ(numberedName("folder", 3), "folder 3");
    EXPECT_EQ(numberedName(".hidden", 2), ".hidden 2");
    EXPECT_EQ(numberedName("a.tar.gz", 2), "a.tar 2.gz");
    // Unlike the numbering above, the stem loses the whole archive ending, including a double
    // extension and a volume number.
    EXPECT_EQ(archiveStem("photos.tar.gz"), "photos");
    EXPECT_EQ(archiveStem("set.part01.rar"), "set");
    EXPECT_EQ(archiveStem("v.zip.001"), "v");
    EXPECT_EQ(archiveStem("v.z01"), "v");
    EXPECT_EQ(archiveStem("plain"), "plain");
    // The short form names two layers at once, so removing the compression from .tgz leaves a
    // .tar.
    EXPECT_EQ(compressedContentName("notes.txt.gz"), "notes.txt");
    EXPECT_EQ(compressedContentName("backup.tgz"), "backup.tar");
}

TEST(VolumeNames, SetsAreFoundFromAnyPartAndGapsAreMissing) {
    // Each case lists the files to create, the one the user opens, and the layout, ordered volumes
    // and missing flag expected from it.
    struct Case {
        std::vector<const char*> files;
        const char* open;
        VolumeSet::Layout layout;
        std::vector<const char*> set;
        bool missing;
    };
    using L = VolumeSet::Layout;
    // The volumes come in reading order: .rar ahead of .r00, but .zip after .z01. A gap ends the
    // set, so part01 with part03 yields part01 alone and marks it missing. A b.rar without b.r00
    // counts as a single archive, and the stray b.r01 is ignored.
    const Case cases[] = {
        {{"a.part1.rar", "a.part2.rar", "a.part3.rar"},
         "a.part2.rar",
         L::Rar,
         {"a.part1.rar", "a.part2.rar", "a.part3.rar"},
         false},
        {{"a.part01.rar", "a.part03.rar"}, "a.part01.rar", L::Rar, {"a.part01.rar"}, true},
        {{"a.part2.rar"}, "a.part2.rar", L::Rar, {"a.part2.rar"}, true},
        {{"b.rar", "b.r00", "b.r01"}, "b.r01", L::Rar, {"b.rar", "b.r00", "b.r01"}, false},
        {{"b.rar", "b.r01"}, "b.rar", L::Single, {"b.rar"}, false},
        {{"c.z01", "c.z02", "c.zip"}, "c.zip", L::SpannedZip, {"c.z01", "c.z02", "c.zip"}, false},
        {{"c.z01", "c.zip"}, "c.z01", L::SpannedZip, {"c.z01", "c.zip"}, false},
        {{"c.z02", "c.zip"}, "c.z02", L::SpannedZip, {"c.zip"}, true},
        {{"d.zip.001", "d.zip.002"}, "d.zip.002", L::Concatenated, {"d.zip.001", "d.zip.002"}, false},
        {{"d.7z.001", "d.7z.003"}, "d.7z.001", L::Concatenated, {"d.7z.001"}, true},
        {{"e.zip"}, "e.zip", L::Single, {"e.zip"}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        // Each case gets a folder of its own, since files left by another case would change which
        // volumes are found.
        const QString dir = TestSession::instance().makeFolder(QStringLiteral("volumes%1").arg(n++));
        for (const char* file : c.files) {
            // Opening for writing creates an empty file, so the volumes have to be recognised by
            // their names alone.
            QFile made(dir + QLatin1Char('/') + QLatin1String(file));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        }
        const std::string base = dir.toStdString() + "/";
        const VolumeSet set = findVolumes(base + c.open);
        EXPECT_EQ(int(set.layout), int(c.layout));
        std::vector<std::string> expected;
        for (const char* file : c.set)
            expected.push_back(base + file);
        EXPECT_EQ(set.files, expected);
        EXPECT_EQ(set.missing, c.missing);
    }
}
