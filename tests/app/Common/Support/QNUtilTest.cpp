#include "app/Common/Support/QNUtil.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

void touch(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

QString masked(int count) {
    return QString(count, QNUtil::maskCharacter);
}

} // namespace

TEST(QNUtil, UniqueFileUrlTakesTheFirstFreeNumberedName) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("unique"));
    touch(folder + "/report.zip");
    touch(folder + "/report 2.zip");
    touch(folder + "/notes");
    QDir(folder).mkdir(QStringLiteral("shelf.zip"));
    touch(folder + "/a.tar.gz");

    const std::pair<const char*, const char*> cases[] = {
        {"report.zip", "report 3.zip"}, {"notes", "notes 2"},       {"shelf.zip", "shelf 2.zip"},
        {"a.tar.gz", "a.tar 2.gz"},     {"fresh.zip", "fresh.zip"},
    };
    for (const auto& [given, expected] : cases) {
        const QUrl result = uniqueFileURL(QUrl::fromLocalFile(folder + "/" + given));
        EXPECT_EQ(result.toLocalFile(), folder + "/" + expected) << given;
    }
}

TEST(QNUtil, CommonParentFolderComparesWholeComponents) {
    struct Case {
        QStringList paths;
        const char* folder;
    };
    const Case cases[] = {
        {{"/a/b/f1"}, "/a/b"},
        {{"/a/b/f1", "/a/b/f2"}, "/a/b"},
        {{"/a/b/f1", "/a/c/f2"}, "/a"},
        {{"/x/f1", "/y/f2"}, "/"},
        {{"/p/r/f1", "/p/q/r/f2"}, "/p"},
        // A name that recurs deeper must not make a file the folder.
        {{"/a/f", "/a/b/f"}, "/a"},
        {{"/a/bc/f1", "/a/b/f2"}, "/a"},
        {{"/a/b", "/a/b/c"}, "/a"},
        {{"/f1", "/a/f2"}, "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QNUtil::commonParentFolder(c.paths), QLatin1String(c.folder))
            << c.paths.join(", ").toStdString();
}

TEST(QNUtil, MaskedPasswordEditFollowsTheCaretAndStaysInsideThePassword) {
    const QString six = QStringLiteral("abcdef");
    struct Case {
        const char* what;
        QString newText;
        int caret;
        QString password;
    };
    const Case cases[] = {
        {"delete the third", masked(5), 2, "abdef"},
        {"type over the second to fourth", masked(1) + "X" + masked(2), 2, "aXef"},
        {"paste over the second to fourth", masked(1) + "XYZ" + masked(2), 4, "aXYZef"},
        {"type at the end", masked(6) + "g", 7, "abcdefg"},
        {"type at the start", "g" + masked(6), 1, "gabcdef"},
        {"clear the field", "", 0, ""},
        // Carets outside the text, as a confused field editor may report them.
        {"caret past the end", masked(6) + "g", 40, "abcdefg"},
        {"negative caret", "g" + masked(6), -5, "gabcdef"},
        {"caret before the typed text", masked(3) + "XY", 1, "XYdef"},
        {"delete with caret past the end", masked(5), 99, "abcde"},
    };
    for (const Case& c : cases) {
        const auto edit = QNUtil::updateMaskedPassword(true, masked(6), c.newText, six, c.caret);
        EXPECT_EQ(edit.password, c.password) << c.what;
        EXPECT_EQ(edit.displayText, masked(int(c.password.size()))) << c.what;
    }
}

TEST(QNUtil, MaskedPasswordEditKeepsCharactersOutsideTheBasicPlaneWhole) {
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // two UTF-16 units
    auto typed = QNUtil::updateMaskedPassword(true, masked(2), masked(2) + clef, QStringLiteral("ab"), 4);
    EXPECT_EQ(typed.password, "ab" + clef);
    EXPECT_EQ(typed.displayText, masked(3));
    auto deleted = QNUtil::updateMaskedPassword(true, masked(3), masked(2), typed.password, 2);
    EXPECT_EQ(deleted.password, QStringLiteral("ab"));
}

TEST(QNUtil, UnmaskedFieldIsThePassword) {
    const auto edit = QNUtil::updateMaskedPassword(false, "abc", "abXc", "whatever", 3);
    EXPECT_EQ(edit.password, QStringLiteral("abXc"));
    EXPECT_EQ(edit.displayText, QStringLiteral("abXc"));
}

TEST(QNUtil, CompressionTagsStartAtOneAndNeverRepeatAcrossThreads) {
    EXPECT_EQ(QNUtil::nextCompressionTag(), 1);
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::set<qint64> tags;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                const qint64 tag = QNUtil::nextCompressionTag();
                std::lock_guard lock(mutex);
                tags.insert(tag);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(tags.size(), 4000u);
    EXPECT_EQ(*tags.begin(), 2);
    EXPECT_EQ(*tags.rbegin(), 4001);
}

TEST(QNUtil, ApplicationsAreFoundByTheirDesktopEntry) {
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(applications);
    touch(applications + "/com.example.Viewer.desktop");

    EXPECT_EQ(QNUtil::applicationURL("com.example.Viewer"),
              QUrl::fromLocalFile(applications + "/com.example.Viewer.desktop"));
    EXPECT_EQ(QNUtil::applicationURL("com.example.Missing"), std::nullopt);
    EXPECT_EQ(QNUtil::applicationURL("../applications/com.example.Viewer"), std::nullopt);
}

TEST(QNUtil, TypeConformanceByNameExtension) {
    struct Case {
        const char* name;
        const char* type;
        bool conforms;
    };
    const Case cases[] = {
        {"clip.mp4", "public.audiovisual-content", true},
        {"song.mp3", "public.audiovisual-content", true},
        {"photo.png", "public.image", true},
        {"photo.png", "public.audiovisual-content", false},
        {"setup.exe", "com.microsoft.windows-executable", true},
        {"page.html", "public.html", true},
        {"archive.zip", "application/zip", true},
        {"no-extension", "public.image", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QNUtil::file(QUrl::fromLocalFile(QStringLiteral("/nowhere/") + c.name), c.type), c.conforms)
            << c.name << " " << c.type;
}

TEST(QNUtil, VersionNumberJoinsTheDigits) {
    EXPECT_EQ(versionNumber(1, 2, 3), 123);
    EXPECT_EQ(versionNumber(10, 0, 1), 1001);
    EXPECT_EQ(versionNumber(1, -2, 3), 0);
}

TEST(QNUtil, CompressTargetFolderPrefersAnExistingStoredFolder) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("target"));
    QDir(folder).mkpath(QStringLiteral("a/b"));
    touch(folder + "/a/f");
    touch(folder + "/a/b/f");
    std::vector<QNFile> files(2);
    files[0].fileObject = platform::LocalFile::make(folder + "/a/f");
    files[1].fileObject = platform::LocalFile::make(folder + "/a/b/f");

    EXPECT_EQ(QNUtil::compressTargetFolder(files), folder + "/a");
    QNDefaults::set(QString(folder + "/missing"), QStringLiteral("FilesCompressFolder"));
    EXPECT_EQ(QNUtil::compressTargetFolder(files), folder + "/a");
    QNDefaults::set(QString(folder + "/a/b"), QStringLiteral("FilesCompressFolder"));
    EXPECT_EQ(QNUtil::compressTargetFolder(files), folder + "/a/b");
    QNDefaults::set(QString(), QStringLiteral("FilesCompressFolder"));
    EXPECT_EQ(QNUtil::compressTargetFolder(std::span(files).first(1)), folder + "/a");
}

TEST(QNUtil, DirectoryEntriesAreKnownByTheirAttribute) {
    const auto folder = QNLAArchiveFileItem::make(QStringLiteral("docs"), QStringLiteral("docs"), true, 0, 0);
    const auto file =
        QNLAArchiveFileItem::make(QStringLiteral("docs/a.txt"), QStringLiteral("a.txt"), false, 5, 0);
    EXPECT_TRUE(isDirectoryEntry(folder.get()));
    EXPECT_FALSE(isDirectoryEntry(file.get()));
    EXPECT_FALSE(isDirectoryEntry(nullptr));
}

TEST(QNUtil, MediaPlayerIsLookedUpFirstEditionFirst) {
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(applications);
    EXPECT_FALSE(QNUtil::installedMediaPlayerURL().installed);

    const QString second = braxen::Addresses::value(braxen::Addresses::mediaPlayerSecondEditionAppId);
    touch(applications + "/" + second + ".desktop");
    auto found = QNUtil::installedMediaPlayerURL();
    EXPECT_TRUE(found.installed);
    EXPECT_EQ(found.url, QUrl::fromLocalFile(applications + "/" + second + ".desktop"));

    const QString first = braxen::Addresses::value(braxen::Addresses::mediaPlayerAppId);
    touch(applications + "/" + first + ".desktop");
    EXPECT_EQ(QNUtil::installedMediaPlayerURL().url,
              QUrl::fromLocalFile(applications + "/" + first + ".desktop"));
}
