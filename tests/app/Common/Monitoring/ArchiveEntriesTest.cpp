/*
 * Checks the pure rules behind the download monitoring: which names count as archives, which of
 * them are new between two listings, how a type list is parsed, and when an entry counts as
 * complete. Most tests run a table of cases and print the failing case's input or label. Times are
 * passed in as values, so no test sleeps or depends on the clock.
 */
#include "app/Common/Monitoring/ArchiveEntries.h"

#include "app/Common/Monitoring/DownloadFolderScanner.h"
#include "app/Common/Monitoring/QNMonitorDownloads.h"

#include <gtest/gtest.h>

using namespace braxen;

// The case of the extension is kept, and a leading point counts like any other, so ".zip" has the
// extension "zip".
TEST(ArchiveEntries, ExtensionIsTheTextAfterTheLastPoint) {
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {
        {"a.zip", "zip"},     {"a.tar.gz", "gz"}, {"noext", ""},    {"trailing.", ""},
        {".hidden.7z", "7z"}, {".zip", "zip"},    {"a.ZIP", "ZIP"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveEntries::pathExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.extension))
            << c.name;
}

// Matching is case-sensitive and looks at the last extension only: "d.tar.gz" matches through
// "gz", while "h.zip.part" has the extension "part" and is left out.
TEST(ArchiveEntries, ArchivesMatchAListedExtensionExactly) {
    const QStringList names{"a.zip",  "b.ZIP", "c.Zip",      "d.tar.gz", "e.txt",
                            ".f.rar", "g",     "h.zip.part", "i."};
    EXPECT_EQ(ArchiveEntries::archiveNames(names, {"zip", "gz", "rar"}),
              (QSet<QString>{"a.zip", "d.tar.gz", ".f.rar"}));
    EXPECT_TRUE(ArchiveEntries::archiveNames(names, {}).isEmpty());
}

// Names are compared only when the count has grown. From two to three names, {a, b} to {a, c, d}
// gives c and d; from two to one, {a, b} to {c} gives nothing although c is new.
TEST(ArchiveEntries, NewArchivesCountsBeforeComparing) {
    const struct {
        QSet<QString> previous;
        QSet<QString> current;
        QStringList announced;
    } cases[] = {
        {{}, {}, {}},
        {{"a.zip"}, {"a.zip", "b.zip"}, {"b.zip"}},
        {{}, {"a.zip"}, {"a.zip"}},
        // One replaced by another: the same count, so nothing.
        {{"a.zip"}, {"b.zip"}, {}},
        {{"a.zip", "b.zip"}, {"c.zip"}, {}},
        // Two gone and three new: every name the earlier listing lacked.
        {{"a.zip", "b.zip"}, {"a.zip", "c.zip", "d.zip"}, {"c.zip", "d.zip"}},
    };
    for (const auto& c : cases) {
        QStringList announced = ArchiveEntries::newArchives(c.previous, c.current);
        // The names come from sets, which have no fixed order, so they are sorted before
        // comparing.
        announced.sort();
        EXPECT_EQ(announced, c.announced) << c.current.values().join(',').toStdString();
    }
}

// One element that is no string voids the whole list: "zip" beside the integer 7 gives nothing.
// Malformed input gives the same empty list as an empty array.
TEST(ArchiveEntries, TypeListIsAnArrayOfStringsOrNothing) {
    const struct {
        const char* plist;
        QStringList extensions;
    } cases[] = {
        {"<plist><array><string>zip</string><string>7z</string></array></plist>", {"zip", "7z"}},
        {"<plist><array/></plist>", {}},
        {"<plist><array><string>zip</string><integer>7</integer></array></plist>", {}},
        {"<plist><dict><key>zip</key><string>zip</string></dict></plist>", {}},
        {"<plist><string>zip</string></plist>", {}},
        {"not a property list", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveEntries::parseTypeList(QByteArray(c.plist)), c.extensions) << c.plist;
}

// Trailing slashes are collapsed into one separator, and the root does not get a second one.
TEST(ArchiveEntries, PathInFolderAppendsOneComponent) {
    EXPECT_EQ(ArchiveEntries::pathInFolder("/home/me/Downloads", "a.zip"), "/home/me/Downloads/a.zip");
    EXPECT_EQ(ArchiveEntries::pathInFolder("/home/me/Downloads//", "a.zip"), "/home/me/Downloads/a.zip");
    EXPECT_EQ(ArchiveEntries::pathInFolder("/", "a.zip"), "/a.zip");
}

// Since names are matched exactly, the case of the bundled list decides what is found. The endings
// of unfinished downloads must stay out of it, or partial files would count as archives.
TEST(ArchiveEntries, BundledListIsUsableAndLowerCase) {
    const QStringList& extensions = QNMonitorDownloads::supportMonitorArchiveType();
    for (const char* expected : {"zip", "7z", "rar", "gz", "tar"})
        EXPECT_TRUE(extensions.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(extensions.contains("ZIP"));
    EXPECT_FALSE(extensions.contains("part"));
    EXPECT_FALSE(extensions.contains("crdownload"));
}

TEST(DownloadFolderScanner, AnEntryIsCompleteOnceItStopsChanging) {
    using Signature = DownloadFolderScanner::Signature;
    // Times here are in nanoseconds, while the settle time is in milliseconds.
    constexpr qint64 second = 1'000'000'000;
    constexpr qint64 now = 1000 * second;
    const std::chrono::milliseconds settle{2000};
    // Written half a second before now, which is less than the two seconds of settling, so a first
    // look cannot call it complete; a second look with an equal signature can.
    const Signature fresh{1, 10, 4096, now - second / 2, true};
    const Signature grown{1, 10, 8192, now - second / 4, true};
    const Signature old{1, 10, 4096, now - 10 * second, true};
    const Signature emptyFile{1, 11, 0, now - 10 * second, true};
    const Signature emptyFolder{1, 12, 0, now - second / 2, false};
    // Differs from fresh only in the second value, so size and time alone would not tell the two
    // apart.
    const Signature replaced{1, 13, 4096, now - second / 2, true};
    // Without an earlier look, age decides: 10 s passes the 2 s limit, 0.5 s does not, and a time
    // one second ahead has a negative age. With one, equal signatures mean complete, except for a
    // file of size 0; a folder of size 0 is accepted.
    const struct {
        const char* what;
        Signature now;
        std::optional<Signature> before;
        bool complete;
    } cases[] = {
        {"first look, just written", fresh, std::nullopt, false},
        {"first look, left alone long ago", old, std::nullopt, true},
        {"unchanged since the last look", fresh, fresh, true},
        {"grown since the last look", grown, fresh, false},
        {"another file under the name", replaced, fresh, false},
        {"an empty file never is", emptyFile, emptyFile, false},
        {"an empty file, first look", emptyFile, std::nullopt, false},
        {"a folder unchanged", emptyFolder, emptyFolder, true},
        {"modified in the future", Signature{1, 10, 1, now + second, true}, std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadFolderScanner::isComplete(c.now, c.before, now, settle), c.complete) << c.what;
}
