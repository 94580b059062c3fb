/*
 * Checks that Paths builds its folders from the XDG variables and the session's test home, and
 * that the download folder follows user-dirs.dirs.
 */
#include "platform/core/Paths.h"

#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace platform;

TEST(Paths, FoldersLieBelowTheXdgHomesAndArePrivate) {
    const QString home = TestSession::instance().home();
    EXPECT_EQ(Paths::home(), home);
    EXPECT_EQ(Paths::caches(), home + QStringLiteral("/.cache/com.qn.Braxen"));
    EXPECT_EQ(Paths::groupContainer(), home + QStringLiteral("/.local/share/group.com.qn.Braxen"));
    for (const QString& folder : {Paths::caches(), Paths::groupContainer()}) {
        const QFileInfo info(folder);
        EXPECT_TRUE(info.isDir()) << folder.toStdString();
        // In QFileDevice::Permissions the digit 0x0070 holds the group's bits and 0x0007 those of
        // others, so the mask leaves out the owner's.
        EXPECT_EQ(info.permissions() & 0x0077, QFileDevice::Permissions()) << "group or others may enter";
    }
}

TEST(Paths, RelativeXdgValuesAreIgnored) {
    // The environment belongs to the whole process, so the old value is put back for later tests.
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(Paths::caches(), TestSession::instance().home() + QStringLiteral("/.cache/com.qn.Braxen"));
    qputenv("XDG_CACHE_HOME", saved);
}

TEST(Paths, DownloadsFollowsUserDirs) {
    const QString home = TestSession::instance().home();
    EXPECT_EQ(Paths::downloads(), home + QStringLiteral("/Downloads"));
    // Written only after the default was checked, because the file changes what downloads()
    // returns from here on.
    QFile dirs(Paths::configHome() + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
    dirs.close();
    EXPECT_EQ(Paths::downloads(), home + QStringLiteral("/Fetched"));
}
