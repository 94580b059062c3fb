/*
 * Checks how a file row and its file object behave: which rows count as equal, what stays fixed
 * after the file on disk changes, and what icon, type and status text come back. The helpers write
 * real files into a folder from the test session and wrap them into rows, so every case starts
 * from disk content the test chose. The order of writes and reads matters, because a file object
 * keeps what it saw when it was made. Rewriting a path between two make calls therefore gives two
 * different views of one file.
 */
#include "app/Common/Operations/QNFile.h"

#include "platform/core/Types.h"
#include "tests/support/TestSession.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Returns the path so that a call can sit inside LocalFile::make. The local QFile is closed, and
// so flushed, when the function returns, before the caller reads the file. WriteOnly truncates, so
// a second write to the same path replaces the old content.
QString writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

QNFile row(std::shared_ptr<const platform::LocalFile> object,
           QNFileActionStatus status = QNFileActionStatus::new_) {
    QNFile file;
    file.actionStatus = status;
    file.fileObject = std::move(object);
    return file;
}

QNFile compressionRow(std::shared_ptr<const platform::LocalFile> firstSource, const QString& archivePath) {
    QNFile file = row(std::move(firstSource), QNFileActionStatus::pending);
    TmpArchiveFileObject archive;
    archive.path = archivePath;
    // Section -1 is the part after the last slash, so "/t/x.zip" gives "x.zip".
    archive.name = archivePath.section(QLatin1Char('/'), -1);
    file.tmpArchiveObject = archive;
    return file;
}

} // namespace

TEST(QNFile, EqualityFollowsTheArchiveBeingMadeElseTheFileObject) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("records"));
    const auto a = platform::LocalFile::make(writeFile(folder + "/a.txt", "aaa"));
    const auto b = platform::LocalFile::make(writeFile(folder + "/b.txt", "bbbb"));
    // Has to be made before the rewrite below, so that it sees the same 3 bytes as the first
    // object; the one made after it sees 5.
    const auto aAgain = platform::LocalFile::make(folder + "/a.txt");
    writeFile(folder + "/a.txt", "grown");
    const auto aGrown = platform::LocalFile::make(folder + "/a.txt");

    // Status, progress and result path all differ from a plain row here, yet the first case
    // expects equality, so none of them may take part in the comparison.
    QNFile busy = row(a, QNFileActionStatus::extracting);
    busy.progress = 0.5;
    busy.resultPath = QStringLiteral("/somewhere");

    struct Case {
        const char* what;
        QNFile left;
        QNFile right;
        bool equal;
    };
    const Case cases[] = {
        {"same file, other state", row(a), busy, true},
        {"same file read twice", row(a), row(aAgain), true},
        {"same file after it grew", row(a), row(aGrown), false},
        {"other file", row(a), row(b), false},
        {"compression row and its first source", compressionRow(a, folder + "/x.zip"), row(a), false},
        {"compression rows of one archive", compressionRow(a, folder + "/x.zip"),
         compressionRow(b, folder + "/x.zip"), true},
        {"compression rows of two archives", compressionRow(a, folder + "/x.zip"),
         compressionRow(a, folder + "/y.zip"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.what;
        // Comparing the other way round catches an operator that looks at the archive of its left
        // side only.
        EXPECT_EQ(c.right == c.left, c.equal) << c.what;
    }
}

TEST(QNFile, FileObjectIsReadOnceAndKeepsItsHash) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("once"));
    const QString path = writeFile(folder + "/my file.bin", "12345");
    const auto object = platform::LocalFile::make(path);
    const size_t hash = object->hash();
    // The object was made from 5 bytes, and the size, name and hash checked below must still
    // describe those, not the longer content.
    writeFile(path, "a good deal longer than before");

    EXPECT_EQ(object->size(), 5);
    EXPECT_EQ(object->name(), QStringLiteral("my file.bin"));
    EXPECT_EQ(object->path(), path);
    EXPECT_FALSE(object->isDirectory());
    EXPECT_EQ(object->hash(), hash);
    EXPECT_NE(platform::LocalFile::make(path)->hash(), hash) << "a new look at the changed file hashes anew";
    EXPECT_TRUE(platform::LocalFile::make(folder)->isDirectory());
}

TEST(QNFile, IconAndTypeFallBackToEmptyWhenTheFileCannotBeRead) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("icons"));
    const QNFile present = row(platform::LocalFile::make(writeFile(folder + "/notes.txt", "hello\n")));
    // Nothing is written at this path, so the object stands for a file that does not exist.
    const QNFile gone = row(platform::LocalFile::make(folder + "/gone.zip"));

    EXPECT_FALSE(present.typeDescription().isEmpty());
    EXPECT_TRUE(gone.typeDescription().isEmpty());
    EXPECT_TRUE(gone.icon().isNull());
}

TEST(QNFile, StatusRawValuesAreTheCaseNames) {
    const std::pair<QNFileActionStatus, const char*> cases[] = {
        {QNFileActionStatus::new_, "new"},
        {QNFileActionStatus::extractionParsing, "extractionParsing"},
        {QNFileActionStatus::error, "error"},
    };
    for (const auto& [status, name] : cases) {
        EXPECT_EQ(rawValue(status), QLatin1String(name));
        EXPECT_EQ(fileActionStatusFromRawValue(QLatin1String(name)), status);
    }
    // An unknown name gives an empty optional instead of falling back to some status.
    EXPECT_EQ(fileActionStatusFromRawValue(QStringLiteral("done")), std::nullopt);
}

TEST(QNFile, ArchiveBeingMadeIsDescribedWithoutTouchingTheDisk) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("made"));
    const QString path = folder + "/My Report 2.zip";
    const TmpArchiveFileObject archive = TmpArchiveFileObject::make(path);
    EXPECT_EQ(archive.path, path);
    EXPECT_EQ(archive.name, QStringLiteral("My Report 2.zip"));
    EXPECT_EQ(archive.size, QStringLiteral("--"));
    EXPECT_FALSE(QFile::exists(path));
    // Described as the finished archive will be, so the row keeps its type when the job ends.
    QFile made(folder + QStringLiteral("/finished.zip"));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    // The 4 signature bytes and 18 zero bytes form the 22-byte end record that is a complete zip
    // with no entries.
    made.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    // Closing flushes the bytes to disk before the type lookup opens the file by name.
    made.close();
    EXPECT_EQ(archive.type, platform::Types::typeDescriptionForFile(made.fileName()));
    EXPECT_EQ(archive.type, QStringLiteral("Zip archive"));
    TmpArchiveFileObject other = TmpArchiveFileObject::make(path);
    other.type = QStringLiteral("changed");
    EXPECT_EQ(archive, other) << "archives are the same by path alone";
}
