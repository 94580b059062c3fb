#include "app/Common/Support/QNBookMarkCacher.h"

#include "platform/core/UserDefaults.h"
#include "tests/support/NoFileOverride.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

platform::UserDefaults& defaults() {
    return platform::UserDefaults::standard();
}

QVariantMap storedBookmarks() {
    return defaults().object(QNBookMarkCacher::storeKey).toMap();
}

// Grants as an earlier run left them: path to the path's bytes.
void storeGrants(const QStringList& paths) {
    QVariantMap map;
    for (const QString& path : paths)
        map.insert(path, QFile::encodeName(path));
    defaults().set(QNBookMarkCacher::storeKey, map);
}

QUrl url(const QString& path) {
    return QUrl::fromLocalFile(path);
}

struct Tree {
    QString me = TestSession::instance().makeFolder(QStringLiteral("Users/me"));
    QString downloads = me + "/Downloads";
    QString desktop = me + "/Desktop";
    QString down = me + "/Down";
    Tree() {
        for (const QString& folder : {downloads, desktop, down, QString(downloads + "/sub")})
            QDir().mkpath(folder);
        QFile archive(downloads + "/a.zip");
        archive.open(QIODevice::WriteOnly);
    }
};

} // namespace

TEST(QNBookMarkCacher, StoredValueWithAnythingButDataIsIgnoredWhole) {
    defaults().set(QNBookMarkCacher::storeKey, QVariantMap{{"/media/disk", QByteArray("/media/disk")},
                                                           {"/home/x", QStringLiteral("/home/x")}});
    QNBookMarkCacher cacher;
    EXPECT_TRUE(cacher.currentBookMarks().isEmpty());
    EXPECT_TRUE(cacher.volumeBookMarkPaths().isEmpty());
    EXPECT_EQ(storedBookmarks().size(), 2) << "the old value stays until the next write";
    cacher.removeBookMark(QStringLiteral("/nothing"));
    EXPECT_TRUE(storedBookmarks().isEmpty());
}

TEST(QNBookMarkCacher, GrantsCoverTheirPathAndWhatLiesBelowIt) {
    const Tree tree;
    struct Case {
        const char* what;
        QStringList grants;
        QString asked;
        bool granted;
    };
    const Case cases[] = {
        {"the folder holding the file", {tree.downloads}, tree.downloads + "/a.zip", true},
        {"a folder further up", {tree.me}, tree.downloads + "/a.zip", true},
        {"the path itself", {tree.downloads}, tree.downloads, true},
        {"a name that merely begins the same", {tree.down}, tree.downloads + "/a.zip", false},
        {"a grant below the path", {tree.downloads}, tree.me, false},
        {"no grants", {}, tree.downloads, false},
    };
    for (const Case& c : cases) {
        storeGrants(c.grants);
        QNBookMarkCacher cacher;
        EXPECT_EQ(cacher.startAccessing(url(c.asked)), c.granted) << c.what;
        EXPECT_EQ(cacher.currentBookMarks().size(), c.grants.size()) << c.what << ": nothing is dropped here";
    }
}

TEST(QNBookMarkCacher, GrantOfAPathThatCannotBeReadGivesNoAccess) {
    const Tree tree;
    storeGrants({tree.downloads});
    QNBookMarkCacher cacher;
    ::chmod(QFile::encodeName(tree.downloads).constData(), 0);
    NoFileOverride asUser;
    EXPECT_FALSE(cacher.startAccessing(url(tree.downloads + "/a.zip")));
    ::chmod(QFile::encodeName(tree.downloads).constData(), 0755);
}

TEST(QNBookMarkCacher, StoreReplacesOneGrantBeneathAndWritesTheWhole) {
    const Tree tree;
    storeGrants({tree.downloads, tree.desktop});
    QNBookMarkCacher cacher;

    cacher.store({url(tree.me)});
    auto held = cacher.currentBookMarks();
    EXPECT_EQ(held.size(), 2) << "exactly one grant beneath is replaced";
    EXPECT_TRUE(held.contains(tree.me));
    EXPECT_EQ(held.value(tree.me), QFile::encodeName(tree.me));
    EXPECT_EQ(storedBookmarks().keys(), QStringList(held.keys()));

    cacher.store({url(tree.downloads + "/sub")});
    EXPECT_EQ(cacher.currentBookMarks().size(), 3) << "a grant above the new one stays";

    cacher.store({url(tree.me)});
    EXPECT_EQ(cacher.currentBookMarks().size(), 3) << "storing a path again replaces its grant";

    const QVariantMap before = storedBookmarks();
    cacher.store({QUrl(QStringLiteral("https://example.invalid/x")), url(tree.me + "/missing/y")});
    EXPECT_EQ(storedBookmarks(), before) << "nothing grantable, nothing written";
}

TEST(QNBookMarkCacher, VolumePathsAreThoseBelowTheMountRoots) {
    storeGrants(
        {"/media", "/media/Disk/x", "/mediaX", "/home/x", "/run/media/me/Stick", "/mnt/usb", "/mntx"});
    QNBookMarkCacher cacher;
    EXPECT_EQ(cacher.volumeBookMarkPaths(),
              (QStringList{"/media", "/media/Disk/x", "/mnt/usb", "/run/media/me/Stick"}));
}

TEST(QNBookMarkCacher, LaunchKeepsMissingPathsAndForgetsUnopenableOnesInMemoryOnly) {
    const Tree tree;
    storeGrants({tree.downloads, tree.desktop, tree.me + "/Unmounted"});
    QVariantMap stored = storedBookmarks();
    stored.insert(tree.down, QByteArray()); // data that resolves to nothing
    defaults().set(QNBookMarkCacher::storeKey, stored);

    QNBookMarkCacher cacher;
    ::chmod(QFile::encodeName(tree.desktop).constData(), 0);
    {
        NoFileOverride asUser;
        cacher.loadBookMarks();
    }
    ::chmod(QFile::encodeName(tree.desktop).constData(), 0755);
    const auto held = cacher.currentBookMarks();
    EXPECT_TRUE(held.contains(tree.downloads));
    EXPECT_TRUE(held.contains(tree.me + "/Unmounted"));
    EXPECT_TRUE(held.contains(tree.down));
    EXPECT_FALSE(held.contains(tree.desktop));
    EXPECT_EQ(storedBookmarks().size(), 4) << "the launch writes nothing";
}

TEST(QNBookMarkCacher, ThreeThreadsAtOnceLoseNothing) {
    const QString base = TestSession::instance().makeFolder(QStringLiteral("threads"));
    constexpr int perThread = 60;
    for (int t = 0; t < 3; ++t) {
        for (int i = 0; i < perThread; ++i)
            QDir().mkpath(QStringLiteral("%1/t%2/f%3").arg(base).arg(t).arg(i));
    }
    QNBookMarkCacher cacher;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const QString path = QStringLiteral("%1/t%2/f%3").arg(base).arg(t).arg(i);
                cacher.store({url(path)});
                EXPECT_TRUE(cacher.startAccessing(url(path + "/inside")));
                cacher.volumeBookMarkPaths();
                if (i % 3 == 0)
                    cacher.removeBookMark(path);
            }
            cacher.loadBookMarks();
        });
    }
    for (auto& thread : threads)
        thread.join();
    const auto held = cacher.currentBookMarks();
    EXPECT_EQ(held.size(), 3 * (perThread - perThread / 3));
    EXPECT_EQ(storedBookmarks().size(), held.size());
}
