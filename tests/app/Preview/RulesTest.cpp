// The kind of an entry by its name, and the values of the type filter.
#include "app/Preview/FileFilterOptions.h"
#include "app/Preview/LocalFileInformationGenerator.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// One name and the kind expected for it. The path is UTF-8 and may contain folders.
struct KindCase {
    const char* path;
    FileFilterOptions kind;
};

class KindTest : public testing::TestWithParam<KindCase> {};

// Raw values are compared, so a failure prints two numbers; the path is added to tell which name
// was judged wrongly.
TEST_P(KindTest, IsJudgedByTheLastExtensionOnly) {
    EXPECT_EQ(kindOption(QString::fromUtf8(GetParam().path)).rawValue, GetParam().kind.rawValue)
        << GetParam().path;
}

// Case does not matter, and only the part after the last dot counts: "archive.tar.gz" is judged by
// "gz" and falls to others. A dot in a folder name is no extension, so "film.d/readme" is others
// while "a.b/clip.MKV" is video. A trailing dot and an empty name are others too. The audio kind
// is narrow: mp3 and AIFF belong to it, but ogg, opus, wma and aif count as video.
INSTANTIATE_TEST_SUITE_P(
    Names, KindTest,
    testing::Values(
        KindCase{"Photo.JPG", FileFilterOptions::image}, KindCase{"scan.Heic", FileFilterOptions::image},
        KindCase{"report.PDF", FileFilterOptions::document}, KindCase{"song.ogg", FileFilterOptions::video},
        KindCase{"voice.opus", FileFilterOptions::video}, KindCase{"music.wma", FileFilterOptions::video},
        KindCase{"sound.aif", FileFilterOptions::video}, KindCase{"song.mp3", FileFilterOptions::audio},
        KindCase{"track.AIFF", FileFilterOptions::audio},
        KindCase{"archive.tar.gz", FileFilterOptions::others}, KindCase{"README", FileFilterOptions::others},
        KindCase{"notes.txt", FileFilterOptions::others}, KindCase{"name.", FileFilterOptions::others},
        KindCase{"docs/readme.md", FileFilterOptions::others},
        KindCase{"film.d/readme", FileFilterOptions::others},
        KindCase{"a.b/clip.MKV", FileFilterOptions::video}, KindCase{"", FileFilterOptions::others}));

// The sizes are fixed on purpose: adding or removing an extension means changing the number here
// too. Together the four lists hold 89 + 10 + 9 + 12 = 120 entries.
TEST(KindLists, HaveTheirSizesAndShareNoElement) {
    EXPECT_EQ(LocalFileInformationGenerator::mediaExtensions().size(), 89);
    EXPECT_EQ(LocalFileInformationGenerator::audioFormatExtensions().size(), 10);
    EXPECT_EQ(LocalFileInformationGenerator::imageExtensions().size(), 9);
    EXPECT_EQ(LocalFileInformationGenerator::documentExtensions().size(), 12);
    QSet<QString> seen;
    int total = 0;
    // Taking these addresses works only because the functions return references; returning a list
    // by value would not compile here.
    for (const QStringList* list : {&LocalFileInformationGenerator::mediaExtensions(),
                                    &LocalFileInformationGenerator::audioFormatExtensions(),
                                    &LocalFileInformationGenerator::imageExtensions(),
                                    &LocalFileInformationGenerator::documentExtensions()})
        for (const QString& extension : *list) {
            // Entries are kept in lower case and without the dot, so a lookup has one spelling to
            // match.
            EXPECT_EQ(extension, extension.toLower());
            EXPECT_FALSE(extension.startsWith(QLatin1Char('.')));
            seen.insert(extension);
            ++total;
        }
    // The set drops repeats while total counts them, so one extension in two lists, or twice in
    // the same list, makes the set smaller than the total.
    EXPECT_EQ(seen.size(), total);
}

TEST(FilterValues, DefaultsTitlesAndEquality) {
    const FilterStates states = defaultFilterStates();
    // The loop below indexes six states, so a wrong size must end the test here.
    ASSERT_EQ(states.size(), 6);
    // The combined value comes first, 31 = 1 + 2 + 4 + 8 + 16, followed by the single kinds in
    // rising bit order.
    const int order[] = {31, 1, 2, 4, 8, 16};
    for (int at = 0; at < 6; ++at) {
        EXPECT_EQ(states[at].option.rawValue, order[at]);
        EXPECT_EQ(states[at].state, CheckState::checked);
        EXPECT_FALSE(states[at].option.title().isEmpty());
    }
    // A mix of kinds has no title, here 3 = 1 + 2. Of the combinations, the full one, 31, does
    // have a title, as the loop has checked.
    EXPECT_EQ(FileFilterOptions(3).title(), QString());
    EXPECT_EQ((FileFilterOptions{FileFilterOptions::document, FileFilterOptions::video}).rawValue, 3);
    EXPECT_EQ(
        (FileFilterOptions{FileFilterOptions::document, FileFilterOptions::video, FileFilterOptions::audio,
                           FileFilterOptions::image, FileFilterOptions::others}),
        FileFilterOptions::all);
    EXPECT_TRUE(FileFilterOptions::image.isSubset(FileFilterOptions::all));
    EXPECT_FALSE(FileFilterOptions::all.isSubset(FileFilterOptions::image));
    // Equality covers the check state as well as the option, so a toggled filter differs from its
    // old value.
    EXPECT_NE((FilterStateOptions{FileFilterOptions::image, CheckState::checked}),
              (FilterStateOptions{FileFilterOptions::image, CheckState::unchecked}));
    EXPECT_EQ(checkImageName(CheckState::disabled), QStringLiteral("filter_check_disabled"));
    EXPECT_EQ(checkImageName(CheckState::checked), QStringLiteral("filter_check_checked"));
    EXPECT_EQ(checkImageName(CheckState::unchecked), QStringLiteral("filter_check_unchecked"));
}

} // namespace
