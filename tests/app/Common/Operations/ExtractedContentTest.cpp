/*
 * Tests what happens to an extraction result on real folders: junk is removed from it, suspicious
 * names are listed, a decision is made between review and reveal, and listed files are deleted.
 * Each test builds its tree with populate in a folder from TestSession and compares what is found
 * or left with exact lists. Several tests add symbolic links, which may be listed or removed as
 * entries while the things they point at must stay.
 */
#include "app/Common/Operations/ExtractedContent.h"

#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace ExtractedContent;

namespace {

// Makes the entries below the folder: a name ending in "/" is a folder, any other a small file.
void populate(const QString& folder, const QStringList& entries) {
    // The assertions leave only this helper, which GoogleTest requires to return void. After a
    // failure the caller goes on with a partly built tree, and the failure is already recorded.
    for (const QString& entry : entries) {
        const QString path = folder + QLatin1Char('/') + entry;
        if (entry.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir().mkpath(path));
            continue;
        }
        // Parents are made on demand, so "a/b/keep.txt" needs no entry for "a/" or "a/b/" before
        // it.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
}

// Lists folders as well as files, relative to the folder given, and sorts them so that the order
// of the walk does not matter. A folder that cannot be listed gives a marker entry, so it is not
// mistaken for an empty one.
QStringList remaining(const QString& folder) {
    QStringList left = subpaths(folder).value_or(QStringList{QStringLiteral("<unlistable>")});
    left.sort();
    return left;
}

// QFileInfo::exists follows a link and is false when the target is gone; the second test makes a
// dangling link count as present.
bool exists(const QString& path) {
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Going by the rows, the first flag of the settings stands for hidden files and the second for
// temporary ones. With {false, true}, a/.DS_Store goes and .hidden stays.
struct JunkCase {
    const char* name;
    JunkSettings settings;
    QString resultName;
    QStringList entries;
    QStringList expected; // what is left below the result
};

class JunkClean : public ::testing::TestWithParam<JunkCase> {};

TEST_P(JunkClean, LeavesExactlyWhatTheSettingsKeep) {
    const JunkCase& c = GetParam();
    // The result gets a name of its own below the new folder because the name matters: one ending
    // in .app is treated as a bundle.
    const QString result =
        TestSession::instance().makeFolder(QStringLiteral("extract")) + QLatin1Char('/') + c.resultName;
    ASSERT_TRUE(QDir().mkpath(result));
    populate(result, c.entries);
    removeJunkFiles(result, c.settings);
    // The rows list their entries in whatever order reads well, so a copy is sorted the same way
    // as the listing it is compared with.
    QStringList expected = c.expected;
    expected.sort();
    EXPECT_EQ(remaining(result), expected);
}

// Has hidden files at two depths, a hidden folder with a visible file in it, a temporary file and
// plain files. When hidden files are removed, inner.txt goes along with .cache although its own
// name is not hidden.
const QStringList mixed{QStringLiteral(".hidden"),      QStringLiteral("a/b/.deep"),
                        QStringLiteral("a/b/keep.txt"), QStringLiteral(".cache/inner.txt"),
                        QStringLiteral("a/.DS_Store"),  QStringLiteral("photo.jpg")};

// A bundle is left whole, so the hidden Contents/.signature survives inside Tool.app even with
// both settings on. Folders that become empty are not removed: in the last row "a" loses its only
// file and is still expected.
INSTANTIATE_TEST_SUITE_P(
    Settings, JunkClean,
    ::testing::Values(
        JunkCase{"AllHidden",
                 {true, true},
                 QStringLiteral("result"),
                 mixed,
                 {QStringLiteral("a"), QStringLiteral("a/b"), QStringLiteral("a/b/keep.txt"),
                  QStringLiteral("photo.jpg")}},
        JunkCase{"OnlyTemporary",
                 {false, true},
                 QStringLiteral("result"),
                 mixed,
                 {QStringLiteral(".hidden"), QStringLiteral("a"), QStringLiteral("a/b"),
                  QStringLiteral("a/b/.deep"), QStringLiteral("a/b/keep.txt"), QStringLiteral(".cache"),
                  QStringLiteral(".cache/inner.txt"), QStringLiteral("photo.jpg")}},
        JunkCase{"Neither",
                 {false, false},
                 QStringLiteral("result"),
                 {QStringLiteral(".hidden"), QStringLiteral("x/.DS_Store")},
                 {QStringLiteral(".hidden"), QStringLiteral("x"), QStringLiteral("x/.DS_Store")}},
        JunkCase{"ResultIsABundle",
                 {true, true},
                 QStringLiteral("Tool.app"),
                 {QStringLiteral("Contents/.signature")},
                 {QStringLiteral("Contents"), QStringLiteral("Contents/.signature")}},
        // Names are walked in order: "a" is cleaned, the bundle "b.app" stops the walk, "c" stays.
        JunkCase{"BundleInsideStopsTheWalk",
                 {true, true},
                 QStringLiteral("result"),
                 {QStringLiteral("a/.one"), QStringLiteral("b.app/.sig"), QStringLiteral("c/.two")},
                 {QStringLiteral("a"), QStringLiteral("b.app"), QStringLiteral("b.app/.sig"),
                  QStringLiteral("c"), QStringLiteral("c/.two")}}),
    [](const ::testing::TestParamInfo<JunkCase>& info) { return std::string(info.param.name); });

// The path handed over may be a single file rather than a folder. It is then the result itself and
// stays, although its name is hidden and both settings are on. Having no path at all must be
// accepted too.
TEST(JunkCleanSingle, ASingleFileOrNoPathIsLeftAlone) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("single"));
    populate(folder, {QStringLiteral(".only")});
    removeJunkFiles(folder + QStringLiteral("/.only"), {true, true});
    removeJunkFiles(std::nullopt, {true, true});
    EXPECT_TRUE(exists(folder + QStringLiteral("/.only")));
}

// A result may hold links that point anywhere on the disk; the clean-up must never reach
// through one, whether it sits inside the result or is the result.
TEST(JunkCleanLinks, NeverReachesThroughALink) {
    const QString home = TestSession::instance().home();
    const QString outside = TestSession::instance().makeFolder(QStringLiteral("outside"));
    // One hidden and one temporary name, so either kind of clean-up would have something to delete
    // here if it followed a link.
    populate(outside, {QStringLiteral(".precious"), QStringLiteral(".DS_Store")});
    const QString result = TestSession::instance().makeFolder(QStringLiteral("result"));
    ASSERT_TRUE(QFile::link(outside, result + QStringLiteral("/visible-link")));
    ASSERT_TRUE(QFile::link(outside, result + QStringLiteral("/.hidden-link")));
    const QString linkedResult = home + QStringLiteral("/linked-result");
    ASSERT_TRUE(QFile::link(outside, linkedResult));

    removeJunkFiles(result, {true, true});
    // Here the link is the path passed in, so looking for links only among the entries below the
    // result would not be enough.
    removeJunkFiles(linkedResult, {true, true});

    EXPECT_TRUE(QFileInfo(result + QStringLiteral("/visible-link")).isSymLink());
    EXPECT_FALSE(exists(result + QStringLiteral("/.hidden-link"))) << "a hidden link goes, as a link";
    EXPECT_TRUE(QFileInfo(linkedResult).isSymLink()) << "a result that is a link is left";
    EXPECT_TRUE(exists(outside + QStringLiteral("/.precious")));
    EXPECT_TRUE(exists(outside + QStringLiteral("/.DS_Store")));
}

// No value and an empty list are different answers. No value means there is nothing to review at
// all, as for an empty folder; an empty list means the scan ran through and found no suspicious
// name, as in NoExtensionIsHarmless.
struct ScanCase {
    const char* name;
    QStringList entries;
    std::optional<QStringList> expected;
};

class Scan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Scan, ListsWhatTheReviewShows) {
    const ScanCase& c = GetParam();
    const QString result = TestSession::instance().makeFolder(QStringLiteral("scan"));
    populate(result, c.entries);
    // The result is sorted before the comparison, so the scan may list in any order. The sort is
    // case-sensitive, which puts LINK.URL before setup.exe.
    std::optional<QStringList> found = suspiciousFilePaths(result);
    if (found)
        found->sort();
    EXPECT_EQ(found, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Scan,
    ::testing::Values(
        ScanCase{"MovieAndLink",
                 {QStringLiteral("movie.mp4"), QStringLiteral("sub/link.url")},
                 QStringList{QStringLiteral("sub/link.url")}},
        ScanCase{"NoMediaNoReview", {QStringLiteral("notes.txt"), QStringLiteral("link.url")}, std::nullopt},
        ScanCase{"CapitalsAndPrograms",
                 {QStringLiteral("a.jpg"), QStringLiteral("LINK.URL"), QStringLiteral("setup.exe")},
                 QStringList{QStringLiteral("LINK.URL"), QStringLiteral("setup.exe")}},
        ScanCase{"HtmlEndsTheScan",
                 {QStringLiteral("a.jpg"), QStringLiteral("page.htm"), QStringLiteral("index.html")},
                 std::nullopt},
        ScanCase{"HtmWithoutHtml",
                 {QStringLiteral("a.jpg"), QStringLiteral("page.htm")},
                 QStringList{QStringLiteral("page.htm")}},
        ScanCase{"NoExtensionIsHarmless",
                 {QStringLiteral("song.mp3"), QStringLiteral("url"), QStringLiteral("README")},
                 QStringList{}},
        ScanCase{"FolderNamedLikeALink",
                 {QStringLiteral("a.png"), QStringLiteral("shortcut.url/")},
                 QStringList{QStringLiteral("shortcut.url")}},
        ScanCase{"EmptyFolder", {}, std::nullopt}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(ScanLinks, ListsALinkByItsNameButNeverWalksIntoIt) {
    const QString outside = TestSession::instance().makeFolder(QStringLiteral("outside"));
    populate(outside, {QStringLiteral("far.url"), QStringLiteral("far.jpg")});
    const QString result = TestSession::instance().makeFolder(QStringLiteral("result"));
    populate(result, {QStringLiteral("photo.jpg")});
    ASSERT_TRUE(QFile::link(outside, result + QStringLiteral("/elsewhere")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/far.url"), result + QStringLiteral("/go.url")));

    // The link go.url is listed for its own name. A walk through the other link would have added
    // elsewhere/far.url.
    EXPECT_EQ(suspiciousFilePaths(result), QStringList{QStringLiteral("go.url")});
    const QString linkedResult = TestSession::instance().home() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(outside, linkedResult));
    // The target holds a picture and a .url file, which would give a list if it were scanned as a
    // plain folder. No value shows that a link at the top is not entered either.
    EXPECT_EQ(suspiciousFilePaths(linkedResult), std::nullopt);
    EXPECT_EQ(suspiciousFilePaths(result + QStringLiteral("/missing")), std::nullopt);
    EXPECT_EQ(suspiciousFilePaths(std::nullopt), std::nullopt);
}

// The first setting switches the check on, and the second asks for a reveal when nothing
// suspicious turns up. A review takes the place of the reveal, so the two do not come together
// here.
TEST(Check, ReviewsOrRevealsAsTheSettingsSay) {
    const QString suspicious = TestSession::instance().makeFolder(QStringLiteral("suspicious"));
    populate(suspicious, {QStringLiteral("a.jpg"), QStringLiteral("b.url")});
    const QString clean = TestSession::instance().makeFolder(QStringLiteral("clean"));
    populate(clean, {QStringLiteral("a.jpg")});

    const CheckDecision review = checkSuspiciousFiles(suspicious, {true, true});
    EXPECT_EQ(review.review, QStringList{QStringLiteral("b.url")});
    EXPECT_FALSE(review.reveal);
    EXPECT_TRUE(checkSuspiciousFiles(clean, {true, true}).reveal);
    EXPECT_FALSE(checkSuspiciousFiles(clean, {true, false}).reveal);
    // With the check off there is no reveal either, even though the second setting asks for it; a
    // missing path likewise leads to neither.
    for (const CheckDecision& nothing : {checkSuspiciousFiles(suspicious, {false, true}),
                                         checkSuspiciousFiles(std::nullopt, {true, true})}) {
        EXPECT_FALSE(nothing.review);
        EXPECT_FALSE(nothing.reveal);
    }
}

TEST(ReviewList, ProgramsInAnyCaseAreHighAndGoneFilesAreLeftOut) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("listed"));
    populate(folder, {QStringLiteral("setup.exe"), QStringLiteral("SETUP.EXE"), QStringLiteral("link.url"),
                      QStringLiteral("web/page.htm")});
    // Five names go in and four objects come out, because gone.url does not exist. The others keep
    // the order in which they were given, and the loop below relies on that.
    const QList<SuspiciousFileObject> files = suspiciousFiles(
        folder, {QStringLiteral("setup.exe"), QStringLiteral("gone.url"), QStringLiteral("SETUP.EXE"),
                 QStringLiteral("link.url"), QStringLiteral("web/page.htm")});
    // Fatal, because the loop runs to files.size() and would read past the four expected rows if
    // there were more files.
    ASSERT_EQ(files.size(), 4);
    // Level and type go together: programs are high and executableBinary, links and web pages low
    // and webLink. The capitals in SETUP.EXE make no difference.
    const std::pair<const char*, SuspiciousRiskLevel> expected[] = {
        {"setup.exe", SuspiciousRiskLevel::high},
        {"SETUP.EXE", SuspiciousRiskLevel::high},
        {"link.url", SuspiciousRiskLevel::low},
        {"web/page.htm", SuspiciousRiskLevel::low}};
    for (qsizetype i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].archivePath, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(files[i].riskLevel, expected[i].second) << expected[i].first;
        EXPECT_EQ(files[i].suspiciousType, expected[i].second == SuspiciousRiskLevel::high
                                               ? SuspiciousRiskType::executableBinary
                                               : SuspiciousRiskType::webLink);
        // Fatal, because the next line dereferences it. The object holds the full path, while
        // archivePath stays relative to the folder.
        ASSERT_TRUE(files[i].fileObject);
        EXPECT_EQ(files[i].fileObject->path(), folder + QLatin1Char('/') + files[i].archivePath);
    }
}

// Between the scan and the deletion a folder of the result may have been swapped for a link;
// the deletion must then fail rather than delete what the link points at.
TEST(ReviewDeletion, RemovesListedFilesButNothingBeyondALink) {
    const QString outside = TestSession::instance().makeFolder(QStringLiteral("outside"));
    // The name evil.url also exists below the result's own sub folder, so once sub is swapped for
    // a link the listed path leads to this file.
    populate(outside, {QStringLiteral("evil.url"), QStringLiteral("target.url")});
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("result"));
    populate(folder, {QStringLiteral("a.jpg"), QStringLiteral("setup.exe"), QStringLiteral("sub/evil.url"),
                      QStringLiteral("pages/x.htm")});
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/target.url"), folder + QStringLiteral("/go.url")));
    const QList<SuspiciousFileObject> files =
        suspiciousFiles(folder, {QStringLiteral("setup.exe"), QStringLiteral("sub/evil.url"),
                                 QStringLiteral("go.url"), QStringLiteral("pages")});
    ASSERT_EQ(files.size(), 4);
    // The swap has to come after the list is made. The path sub/evil.url can still be resolved
    // afterwards, but it now ends outside the result.
    ASSERT_TRUE(QDir(folder + QStringLiteral("/sub")).removeRecursively());
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/sub")));

    // The return value names what could not be removed. One failure does not stop the rest: go.url
    // and pages come later in the list and are gone, and pages has taken x.htm with it.
    EXPECT_EQ(removeSuspiciousFiles(folder, files), QStringList{QStringLiteral("sub/evil.url")});
    EXPECT_EQ(remaining(folder), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("sub")}));
    EXPECT_TRUE(exists(outside + QStringLiteral("/evil.url")));
    // Deleting go.url took away the link only; following it would have removed this file.
    EXPECT_TRUE(exists(outside + QStringLiteral("/target.url")));

    const QString linkedFolder = TestSession::instance().home() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(outside, linkedFolder));
    // Now the folder itself is the link. The file is still listed through it, and it is the
    // deletion that refuses and reports the name.
    EXPECT_EQ(
        removeSuspiciousFiles(linkedFolder, suspiciousFiles(linkedFolder, {QStringLiteral("evil.url")})),
        QStringList{QStringLiteral("evil.url")});
    EXPECT_TRUE(exists(outside + QStringLiteral("/evil.url")));
}

} // namespace
