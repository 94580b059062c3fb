/*
 * Checks the main page's list rules against literal answers, without opening a window. Helpers
 * write small files and wrap their paths in QNFile records, and the tests hand such records, or
 * plain URLs, paths and numbers, to the functions in mainpage and QNFrameworkAnswers. Answers
 * about rows are indexes into the list passed in, so the order in which a test builds its list
 * decides the numbers it expects. Tests that need the disk ask the session for a folder under a
 * name of their own and share no other state.
 */
#include "app/ViewControllers/MainPage/FileListRules.h"

#include "app/ViewControllers/MainPage/QNFrameworkAnswers.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The folder must exist already, since opening a file makes no directories. The content reaches
// the disk when the local QFile is destroyed on return, so callers can use the path at once.
QString touch(const QString& folder, const QString& name, const QByteArray& content = "x") {
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

// Sets the file object and nothing else. A row that stands for a compression also needs
// tmpArchiveObject, which the removal test adds by hand.
QNFile record(const QString& path) {
    QNFile file;
    file.fileObject = platform::LocalFile::make(path);
    return file;
}

} // namespace

TEST(FileListRules, AddingReplacesSamePathKeepsSameFileAndAppendsTheRest) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("add"));
    const QString a = touch(folder, QStringLiteral("a.zip"));
    const QString b = touch(folder, QStringLiteral("b.txt"));
    const QString c = touch(folder, QStringLiteral("c.txt"));

    QNFile listedA = record(a);
    QNFile listedB = record(b);
    const QList<QNFile> listed{listedA, listedB};
    // Index 0 is a new record for the path already in row 0, and indexes 1 and 2 are the same
    // unlisted path. The plan therefore pairs row 0 with incoming 0 and appends 1 and 2.
    const QList<QNFile> incoming{record(a), record(c), record(c)};
    const mainpage::AdditionPlan plan = mainpage::planAddition(listed, incoming);
    // Asserted rather than expected because the next lines read element 0.
    ASSERT_EQ(plan.replaced.size(), 1u);
    EXPECT_EQ(plan.replaced[0].row, 0);
    EXPECT_EQ(plan.replaced[0].incoming, 0);
    // One URL given twice in one call makes two rows.
    EXPECT_EQ(plan.appended, (std::vector<int>{1, 2}));
    EXPECT_TRUE(plan.alreadyListed.empty());

    EXPECT_TRUE(mainpage::planAddition(QList<QNFile>{}, QList<QNFile>{}).appended.empty());
}

TEST(FileListRules, RemovalTakesEachRowOnceHighestFirst) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("remove"));
    QList<QNFile> listed;
    // File f0 lands in row 0 and f5 in row 5, so the expected numbers can be read as file names
    // too.
    for (int i = 0; i < 6; ++i)
        listed.append(record(touch(folder, QStringLiteral("f%1.txt").arg(i))));
    // The copy keeps row 0's file object and becomes row 6. Rows 0 and 6 then differ in
    // tmpArchiveObject alone, so a match by file object would confuse them.
    QNFile compression = listed[0];
    compression.tmpArchiveObject = TmpArchiveFileObject::make(folder + QStringLiteral("/new.zip"));
    listed.append(compression);

    // Row 3 given twice must not take row 4, which slides into its place, with it.
    EXPECT_EQ(mainpage::removalRows(listed, {listed[1], listed[3], listed[5], listed[3]}),
              (std::vector<int>{5, 3, 1}));
    // A compression's row is its own, though it carries the first source's file object.
    EXPECT_EQ(mainpage::removalRows(listed, {compression}), (std::vector<int>{6}));
    // The reverse of the case above: asking for the source must not take the compression's row 6
    // along.
    EXPECT_EQ(mainpage::removalRows(listed, {listed[0]}), (std::vector<int>{0}));
    // The file exists on disk but has no row, so there is nothing to remove.
    EXPECT_TRUE(mainpage::removalRows(listed, {record(touch(folder, QStringLiteral("other.txt")))}).empty());
    EXPECT_TRUE(mainpage::removalRows(listed, {}).empty());
}

TEST(FileListRules, AccessIsAskedForTheOutermostParentThatHoldsTheFirst) {
    const QString root = TestSession::instance().makeFolder(QStringLiteral("access"));
    // mkpath also makes the parents, so A and A/B exist as well as A/B/C.
    for (const char* sub : {"A/B/C", "X/Y"})
        QDir(root).mkpath(QLatin1String(sub));
    auto url = [&](const char* relative) {
        return QUrl::fromLocalFile(root + QLatin1Char('/') + QLatin1String(relative));
    };
    struct Case {
        QList<QUrl> unreadable;
        QUrl proposed;
    };
    // Only parents that contain the first file compete. In the second case X/Y does not hold
    // one.zip, which leaves its own parent A/B/C. In the last the parents are A/B/C, A and A/B,
    // and A wins as the outermost although it comes second.
    const Case cases[] = {
        {{url("A/B/C/one.zip"), url("A/B/two.zip")}, url("A/B")},
        {{url("A/B/C/one.zip"), url("X/Y/two.zip")}, url("A/B/C")},
        {{url("A/B/one.zip")}, url("A/B")},
        {{url("A/B/C/one.zip"), url("A/three.zip"), url("A/B/two.zip")}, url("A")},
    };
    for (const Case& c : cases) {
        const auto proposed = mainpage::proposedAccessFolder(c.unreadable);
        // Stops the test before an empty optional is dereferenced below.
        ASSERT_TRUE(proposed.has_value());
        EXPECT_EQ(proposed->toLocalFile(), c.proposed.toLocalFile())
            << c.unreadable.first().toString().toStdString();
    }
    EXPECT_FALSE(mainpage::proposedAccessFolder({}).has_value());
}

TEST(FileListRules, ARunIsExtractedIntoTheOutermostCandidateThatHoldsTheFirst) {
    const QString root = TestSession::instance().makeFolder(QStringLiteral("destination"));
    for (const char* sub : {"A/B/C", "X", "Y"})
        QDir(root).mkpath(QLatin1String(sub));
    auto url = [&](const char* relative) {
        return QUrl::fromLocalFile(root + QLatin1Char('/') + QLatin1String(relative));
    };
    // These URLs are the candidate folders themselves, not files whose parents are taken. A holds
    // A/B/C and lies outside A/B, so it wins from the middle of the list.
    EXPECT_EQ(mainpage::resolveDestination({url("A/B/C"), url("A"), url("A/B")}), url("A"));
    EXPECT_EQ(mainpage::resolveDestination({url("A/B"), url("A/B/C")}), url("A/B"));
    // Neither folder holds the other, so the first candidate stands.
    EXPECT_EQ(mainpage::resolveDestination({url("X"), url("Y")}), url("X"));
    EXPECT_FALSE(mainpage::resolveDestination({}).has_value());
}

TEST(FileListRules, ToolbarWidthsSizesAndSupportPages) {
    // The numbers fit title plus 20, taken up to a whole number and at least 68: 48 gives exactly
    // 68, 48.5 gives 68.5 and so 69, and 100 gives 120.
    const std::pair<qreal, int> widths[] = {{0, 68}, {30, 68}, {48, 68}, {48.5, 69}, {100, 120}};
    for (const auto& [title, width] : widths)
        EXPECT_EQ(mainpage::toolbarButtonWidth(title), width) << title;

    // The country code matches in either case, and a code that is not recognised falls back to the
    // general page.
    EXPECT_EQ(mainpage::supportPageEntry(QStringLiteral("CN")), QStringLiteral("SupportPageChina"));
    EXPECT_EQ(mainpage::supportPageEntry(QStringLiteral("cn")), QStringLiteral("SupportPageChina"));
    EXPECT_EQ(mainpage::supportPageEntry(QStringLiteral("TW")), QStringLiteral("SupportPage"));
    EXPECT_EQ(mainpage::supportPageEntry(QStringLiteral("unknown")), QStringLiteral("SupportPage"));

    // A true second argument hides the number, and a negative size gives an empty text. Units are
    // decimal: 12300000 / 1000000 is 12.3, where division by 1048576 would show about 11.7.
    EXPECT_EQ(mainpage::sizeText(123456, true), QStringLiteral("--"));
    EXPECT_EQ(mainpage::sizeText(-1, false), QString());
    EXPECT_EQ(mainpage::sizeText(0, false), QStringLiteral("0 bytes"));
    EXPECT_EQ(mainpage::sizeText(12300000, false), QStringLiteral("12.3 MB"));
}

TEST(FileListRules, ItemCountsCountTheItemBeingWrittenAsNotYetDone) {
    // The first argument is the number of the item in progress, so 5 means 4 are finished. A total
    // of 0 drops the "of" part.
    EXPECT_EQ(QNFrameworkAnswers::extractedItemCountText(5, 20), QStringLiteral("4 of 20 items extracted"));
    EXPECT_EQ(QNFrameworkAnswers::extractedItemCountText(5, 0), QStringLiteral("4 items extracted"));
    EXPECT_EQ(QNFrameworkAnswers::extractedItemCountText(1, 3), QStringLiteral("0 of 3 items extracted"));
}

TEST(FileListRules, ANewArchiveNumbersPastWhatLiesThereAndWhatJobsStillWrite) {
    // The set taken stands for any reason a path is unavailable, be it a file on disk or a job
    // still to write it. The function learns of it only through the predicate.
    struct Case {
        QString proposed;
        QSet<QString> taken;
        QString expected;
    };
    // Numbering starts at 2 and goes before the last suffix, so a.tar.zip becomes "a.tar 2.zip".
    // In ".zip" the leading dot starts the name, not a suffix, and the number goes to the end.
    const Case cases[] = {
        {QStringLiteral("/d/Archive.zip"), {}, QStringLiteral("/d/Archive.zip")},
        {QStringLiteral("/d/Archive.zip"),
         {QStringLiteral("/d/Archive.zip")},
         QStringLiteral("/d/Archive 2.zip")},
        {QStringLiteral("/d/Archive.zip"),
         {QStringLiteral("/d/Archive.zip"), QStringLiteral("/d/Archive 2.zip")},
         QStringLiteral("/d/Archive 3.zip")},
        // A gap is used: the numbers are not counted, each is tried.
        {QStringLiteral("/d/Archive.zip"),
         {QStringLiteral("/d/Archive.zip"), QStringLiteral("/d/Archive 3.zip")},
         QStringLiteral("/d/Archive 2.zip")},
        {QStringLiteral("/d/a.tar.zip"), {QStringLiteral("/d/a.tar.zip")}, QStringLiteral("/d/a.tar 2.zip")},
        {QStringLiteral("/d/.zip"), {QStringLiteral("/d/.zip")}, QStringLiteral("/d/.zip 2")},
    };
    for (const Case& c : cases) {
        const QString path = mainpage::uniqueArchivePath(
            c.proposed, [&](const QString& candidate) { return c.taken.contains(candidate); });
        EXPECT_EQ(path, c.expected) << c.proposed.toStdString();
    }
}
