// The naming and byte rules of the zip writer, as plain functions.

#include "archive/zip/ZipFormat.h"

#include "archive/zip/VolumeWriter.h"

#include <gtest/gtest.h>

namespace {

using namespace qnla::zip;

// A name is flagged only if it has non-ASCII bytes and all of them form valid UTF-8. Pure ASCII
// needs no flag, and one malformed sequence leaves the whole name unflagged.
TEST(ZipFormat, FlagsOnlyValidNonAsciiNamesAsUtf8) {
    struct Case {
        std::string name;
        bool flagged;
    };
    const Case cases[] = {
        {"plain name.txt", false},         {"grüße/naïve ☃.txt", true},
        {"emoji \xF0\x9F\x98\x80", true},  {"latin1 \xE9t\xE9", false},
        {"cut short \xC3", false},         {"overlong \xC0\xAF", false},
        {"surrogate \xED\xA0\x80", false}, {"past the end \xF4\x90\x80\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(needsUtf8Flag(c.name), c.flagged) << c.name;
}

TEST(ZipFormat, ClampsTimesToWhatDosFieldsHold) {
    EXPECT_EQ(dosDateTime(0).date, (0 << 9) | (1 << 5) | 1); // before 1980: its first day
    const DosDateTime far = dosDateTime(253402300799LL);     // the year 9999
    // The year field has seven bits counted from 1980, so 127, the year 2107, is the latest it can
    // hold.
    EXPECT_EQ(far.date >> 9, 127);
    EXPECT_EQ(timestamp32(-5), 0u);
    EXPECT_EQ(timestamp32(1LL << 40), 0x7FFFFFFFu);
}

// Indexes count from zero and numbers have at least two digits: 0 gives z01 and 99 gives z100.
// Recognising own output follows the same rule, so z1 is foreign, and case matters.
TEST(ZipFormat, NamesVolumesAndKnowsItsOwnOutput) {
    EXPECT_EQ(volumeFileName("Archive", 0), "Archive.z01");
    EXPECT_EQ(volumeFileName("Archive", 98), "Archive.z99");
    EXPECT_EQ(volumeFileName("Archive", 99), "Archive.z100");

    const OutputNames names{"/out", "Archive.zip", "Archive"};
    for (const char* own : {"Archive.zip", "Archive.z01", "Archive.z100", ".braxen-part-00ff-3"})
        EXPECT_TRUE(isOwnOutputName(names, own)) << own;
    for (const char* other : {"Archive.z1", "Archive.zipx", "Archive.z0a", "Other.z01", "archive.zip"})
        EXPECT_FALSE(isOwnOutputName(names, other)) << other;
}

} // namespace
