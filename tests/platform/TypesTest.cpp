/*
 * Asks for file kinds by name and by content, and checks the texts shown for kinds and sizes. A
 * table of names drives the four yes-or-no questions, one test instance per row. The other tests
 * cover a file whose content disagrees with its name, the capital letter of descriptions and the
 * rounding of byte counts.
 */
#include "platform/core/Types.h"

#include "tests/platform/QtPrinters.h"
#include "tests/support/TestSession.h"

#include <QFile>
#include <QMimeDatabase>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// One row: a file name and the expected answer to each of the four questions. Rows are filled by
// position, so the order of the flags matters.
struct Conformance {
    const char* name;
    bool image, audiovisual, html, windowsExecutable;
};

// What the suspicious-file scan and the media banner ask of a name; case of the extension ignored.
const Conformance conformances[] = {
    {"photo.jpg", true, false, false, false}, {"SCAN.JPEG", true, false, false, false},
    {"icon.png", true, false, false, false},  {"movie.mp4", false, true, false, false},
    {"song.mp3", false, true, false, false},  {"clip.MKV", false, true, false, false},
    {"page.html", false, false, true, false}, {"page.htm", false, false, true, false},
    {"setup.exe", false, false, false, true}, {"SETUP.EXE", false, false, false, true},
    {"link.url", false, false, false, false}, {"notes.txt", false, false, false, false},
    {"README", false, false, false, false},   {"archive.zip", false, false, false, false},
};

class TypesConformance : public ::testing::TestWithParam<Conformance> {};

} // namespace

// All four questions are put to each name, so a file claimed by a second kind fails too.
TEST_P(TypesConformance, ByExtension) {
    const Conformance& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(Types::isImage(name), c.image);
    EXPECT_EQ(Types::isAudiovisual(name), c.audiovisual);
    EXPECT_EQ(Types::isHtml(name), c.html);
    EXPECT_EQ(Types::isWindowsExecutable(name), c.windowsExecutable);
}

INSTANTIATE_TEST_SUITE_P(Names, TypesConformance, ::testing::ValuesIn(conformances));

TEST(Types, NameAloneDecidesEvenWhenAFileOfThatNameExists) {
    // A PNG under a name that says nothing: by name it is no picture, by content it is one.
    const QString path =
        TestSession::instance().makeFolder(QStringLiteral("types")) + QStringLiteral("/fake.dat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
    // Closing flushes the bytes to disk; the content lookup below goes by the path, not by this
    // object.
    file.close();
    EXPECT_FALSE(Types::isImage(path));
    EXPECT_EQ(Types::mimeTypeForFile(path).name(), QStringLiteral("image/png"));
    EXPECT_FALSE(Types::typeDescriptionForFile(path).isEmpty());
    EXPECT_EQ(Types::mimeTypeForExtension(QString()).name(), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(Types::mimeTypeForExtension(QStringLiteral("jpg")).name(), QStringLiteral("image/jpeg"));
}

TEST(Types, DescriptionsStartWithACapital) {
    // The type database writes "folder" and "plain text document"; a column of kinds does not.
    const QMimeDatabase types;
    for (const char* name : {"inode/directory", "text/plain", "application/zip"}) {
        const QString text = Types::typeDescription(types.mimeTypeForName(QString::fromLatin1(name)));
        // Stops the test on an empty text, because at(0) needs a first character.
        ASSERT_FALSE(text.isEmpty()) << name;
        EXPECT_TRUE(text.at(0).isUpper()) << name << ": " << text.toStdString();
    }
}

TEST(Types, ByteCountsAreDecimal) {
    // The unit takes rounding into account: 999949 is 999.949 kB and shows as 999.9 kB, but 999950
    // would round to 1000.0 kB and so moves up to 1.0 MB. A negative count reads as zero.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 bytes"},         {1, "1 byte"},          {999, "999 bytes"}, {1000, "1.0 kB"},
        {1500, "1.5 kB"},       {999949, "999.9 kB"},   {999950, "1.0 MB"}, {12345678, "12.3 MB"},
        {1000000000, "1.0 GB"}, {4700000000, "4.7 GB"}, {-5, "0 bytes"},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(Types::formatByteCount(bytes), QString::fromUtf8(expected)) << bytes;
}
