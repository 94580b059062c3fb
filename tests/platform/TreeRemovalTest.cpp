/*
 * Builds real folders and symbolic links, removes a tree, and looks at what is left on both sides
 * of the links. Links are to be deleted as entries and not followed, whether they lie inside the
 * tree or stand in its place.
 */
#include "platform/core/TreeRemoval.h"

#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The assertion returns from this helper only, so the calling test goes on. Leaving the scope
// closes the file and flushes the data.
void write(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
}

} // namespace

TEST(TreeRemoval, RemovesTheTreeButNothingALinkInsidePointsAt) {
    const QString outside = TestSession::instance().makeFolder(QStringLiteral("outside"));
    write(outside + QStringLiteral("/keep.txt"));
    write(outside + QStringLiteral("/also-keep.txt"));

    const QString tree = TestSession::instance().makeFolder(QStringLiteral("tree"));
    QDir().mkpath(tree + QStringLiteral("/sub/deeper"));
    write(tree + QStringLiteral("/top.txt"));
    write(tree + QStringLiteral("/sub/deeper/file.txt"));
    // One link leads to a folder and one to a file; following the first while deleting would lose
    // keep.txt.
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/sub/folder-link")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/also-keep.txt"), tree + QStringLiteral("/file-link")));

    EXPECT_TRUE(TreeRemoval::removeTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/also-keep.txt")));
}

TEST(TreeRemoval, ALinkInPlaceOfTheTreeIsRemovedAsALink) {
    const QString outside = TestSession::instance().makeFolder(QStringLiteral("outside"));
    write(outside + QStringLiteral("/keep.txt"));
    const QString link = TestSession::instance().home() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(outside, link));

    EXPECT_TRUE(TreeRemoval::removeTree(link));
    // QFileInfo::exists() follows a link to its target, which is still there; isSymLink() asks
    // about the link itself.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
    EXPECT_TRUE(TreeRemoval::removeTree(link)) << "nothing there is nothing left";
}
