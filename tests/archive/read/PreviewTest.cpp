// The preview: the entry tree, chosen entries in the private cache, stops and passwords.
#include "archive/QNFileControl.h"
#include "archive/QNLAPreviewWrapper.h"
#include "tests/archive/read/ArchiveTestSupport.h"
#include "tests/support/TestSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace archivetest;

namespace {

// Exercises the preview wrapper as a caller on the main thread would. list() and extractEntries()
// start an asynchronous call, then waitFor() runs the event loop until the callback has filled in
// a shared result, so a test reads like a row of blocking calls. The extraction tests list the
// archive first and pass items from that tree on to the extraction; itemPath() then tells where
// the copies lie. PasswordDelegate plays the user who is asked for a password. The tests at the
// end call QNFileControl directly and need none of this.
bool onMainThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Callbacks arrive on the main thread, so that thread must keep processing events; simply blocking
// would hold back the very callback it waits for. The 20 is an upper limit in milliseconds for one
// round, not a pause. ASSERT_TRUE needs a function returning void and leaves only this one, so
// after a timeout the caller goes on with a result whose done is still false.
template <typename Done>
void waitFor(const Done& done, int timeoutMs = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(done());
}

// Hands out the prepared answers in order. Once they run out it returns a null QString, which
// counts as declining. The tests set the answers before they start a call and read the counters
// after waitFor() has returned.
class PasswordDelegate : public QNLAPreviewWrapperDelegate {
public:
    QStringList answers;
    int questions = 0;
    int wrongReports = 0;
    bool onMain = false;
    QString loadPreviewNeedPassword(QNLAPreviewWrapper&) override {
        // Stays true once set, so a single question on the main thread is still visible after
        // later ones elsewhere.
        onMain = onMain || onMainThread();
        ++questions;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void passwordErrorOnPreviewExtraction(const QString&) override { ++wrongReports; }
};

struct Listing {
    // Tells a call that reported failure from one whose callback never came, since success is
    // false in both.
    bool done = false;
    bool success = false;
    bool onMain = false;
    QNLAPreviewWrapper::Items roots;
    std::optional<QNInputPwdStruct> pwd;
    bool isVolumes = false;
    int parseError = 0;
};

Listing list(const std::shared_ptr<QNLAPreviewWrapper>& wrapper, const QString& archive) {
    // The callback shares ownership of the result. After a timeout list() returns while the call
    // may still be under way, and a reference to a local variable would then dangle.
    auto result = std::make_shared<Listing>();
    wrapper->loadPreviewArchiveItems(
        archive, [result](QNLAPreviewWrapper::Items roots, bool success, QNLABaseWrapper& base) {
            result->onMain = onMainThread();
            result->roots = std::move(roots);
            result->success = success;
            result->pwd = base.inputPwdStruct();
            result->isVolumes = base.isVolumes();
            result->parseError = base.parseError();
            result->done = true;
        });
    waitFor([&] { return result->done; });
    return *result;
}

// Looks at one level only, so a nested entry takes one call for each step: sub first, then
// noise.bin among its children. The result is null if there is no such name.
QNLAArchiveFileItem::Ptr child(const QNLAPreviewWrapper::Items& items, const QString& name) {
    for (const auto& item : items)
        if (item->relativePath() == name)
            return item;
    return nullptr;
}

struct Extraction {
    bool done = false;
    std::optional<QString> path;
    bool success = false;
    bool stopped = false;
};

Extraction extractEntries(const std::shared_ptr<QNLAPreviewWrapper>& wrapper, const QString& archive,
                          QNLAPreviewWrapper::Items items, std::function<void()> whileRunning = {}) {
    auto result = std::make_shared<Extraction>();
    wrapper->extractSelectedEntries(archive, std::move(items), nullptr,
                                    [result](std::optional<QString> path, bool success, bool stopped) {
                                        EXPECT_TRUE(onMainThread());
                                        result->path = path;
                                        result->success = success;
                                        result->stopped = stopped;
                                        result->done = true;
                                    });
    // Runs after the start and before the event loop, so a test can act on the job before its
    // result is delivered. The default is an empty function, and calling that would throw.
    if (whileRunning)
        whileRunning();
    waitFor([&] { return result->done; });
    return *result;
}

// A failed command is noted but the path is returned all the same, since ASSERT cannot be used in
// a function that returns a value.
QString makeTreeZip(const QString& dir) {
    makeSourceTree(dir + QStringLiteral("/src"));
    // No folder entries: the tree must be built from the files' paths alone.
    EXPECT_TRUE(sh(dir + QStringLiteral("/src"), QStringLiteral("zip -qryD ../t.zip .")));
    return dir + QStringLiteral("/t.zip");
}

TEST(Preview, ListsTheEntryTree) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("tree"));
    const QString archive = makeTreeZip(dir);
    auto wrapper = QNLAPreviewWrapper::create();
    const Listing listing = list(wrapper, archive);
    ASSERT_TRUE(listing.success);
    EXPECT_TRUE(listing.onMain);
    QStringList names;
    for (const auto& item : listing.roots)
        names << item->relativePath();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("hello.txt"), QStringLiteral("link"),
                                  QStringLiteral("run.sh"), QStringLiteral("sub")}));
    const auto sub = child(listing.roots, QStringLiteral("sub"));
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->fileEntry().value(QStringLiteral("IsDirectory")).toBool());
    EXPECT_EQ(sub->numberOfChildren(), 3);
    // A folder reports a negative size, just as a file reports -1 children below, so neither can
    // be confused with a real size or count of 0.
    EXPECT_LT(sub->fileSize(), 0);
    const auto noise = child(sub->children(), QStringLiteral("noise.bin"));
    ASSERT_TRUE(noise);
    EXPECT_FALSE(noise->fileEntry().value(QStringLiteral("IsDirectory")).toBool());
    EXPECT_EQ(noise->numberOfChildren(), -1);
    EXPECT_EQ(noise->fileSize(), 300000);
    // For an entry inside sub this is still the bare name, so fullPath() does not tell where the
    // entry lies; itemPath() is the way to its extracted copy.
    EXPECT_EQ(noise->fullPath(), QStringLiteral("noise.bin"));
    const auto deeper = child(sub->children(), QStringLiteral("deeper"));
    ASSERT_TRUE(deeper);
    EXPECT_EQ(deeper->numberOfChildren(), 1);
}

TEST(Preview, ListsAZipBeyondTheClassicEntryLimit) {
    // More than 65535 entries: the end record is the zip64 one.
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("zip64list"));
    // i % 70 spreads the files evenly: 70000 / 70 gives 1000 in each of d00 to d69, and i = 139
    // becomes d69/f139. A reader that kept only 16 bits of the count would see 70000 - 65536 =
    // 4464 entries.
    ASSERT_TRUE(
        run(dir, QStringLiteral("python3"),
            {QStringLiteral("-c"), QStringLiteral("import zipfile\n"
                                                  "with zipfile.ZipFile('many.zip', 'w') as z:\n"
                                                  "    for i in range(70000):\n"
                                                  "        z.writestr('d%02d/f%d' % (i % 70, i), b'')\n")}));
    const Listing listing = list(QNLAPreviewWrapper::create(), dir + QStringLiteral("/many.zip"));
    ASSERT_TRUE(listing.success);
    ASSERT_EQ(listing.roots.size(), 70u);
    std::size_t files = 0;
    for (const auto& folder : listing.roots)
        files += folder->children().size();
    EXPECT_EQ(files, 70000u);
}

TEST(Preview, ChosenEntriesLandWholeInAPrivateCache) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("cache"));
    const QString archive = makeTreeZip(dir);
    auto wrapper = QNLAPreviewWrapper::create();
    const Listing listing = list(wrapper, archive);
    ASSERT_TRUE(listing.success);
    const auto sub = child(listing.roots, QStringLiteral("sub"));
    const auto hello = child(listing.roots, QStringLiteral("hello.txt"));
    ASSERT_TRUE(sub && hello);
    const auto noise = child(sub->children(), QStringLiteral("noise.bin"));
    const Extraction extraction = extractEntries(wrapper, archive, {noise, hello});
    ASSERT_TRUE(extraction.success);
    EXPECT_FALSE(extraction.stopped);
    // itemPath() gets the archive's path and the item but not the result of the extraction, so
    // both must agree on the layout of the cache.
    const QString noisePath = QNLAPreviewWrapper::itemPath(archive, *noise);
    EXPECT_EQ(QFileInfo(noisePath).size(), 300000);
    QFile helloCopy(QNLAPreviewWrapper::itemPath(archive, *hello));
    ASSERT_TRUE(helloCopy.open(QIODevice::ReadOnly));
    EXPECT_EQ(helloCopy.readAll(), QByteArray("hello, world\n"));
    // Only what was chosen, and no staging folder beside it.
    const QString folder = *extraction.path;
    EXPECT_EQ(entriesOf(folder), (QStringList{QStringLiteral("hello.txt"), QStringLiteral("sub")}));
    EXPECT_EQ(entriesOf(folder + QStringLiteral("/sub")), QStringList{QStringLiteral("noise.bin")});
    EXPECT_TRUE(folder.startsWith(TestSession::instance().home() + QStringLiteral("/.cache/com.qn.Braxen/")));
    // Walks up from the result to just below .cache, and ends there because the folder lies inside
    // it. 077 masks the rights of group and others: 0700 leaves 0, while 0755 leaves 055.
    for (QString path = folder; path != TestSession::instance().home() + QStringLiteral("/.cache");
         path = QFileInfo(path).path()) {
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 077, 0u) << path.toStdString() << " is open to others";
    }
    // A whole folder comes with all it holds; the second copy replaces the first.
    const Extraction again = extractEntries(wrapper, archive, {sub});
    ASSERT_TRUE(again.success);
    EXPECT_EQ(entriesOf(folder + QStringLiteral("/sub")),
              (QStringList{QStringLiteral("deeper"), QStringLiteral("empty"), QStringLiteral("noise.bin")}));

    QNLAPreviewWrapper::cleanTemporaryDirectoryCache();
    EXPECT_FALSE(QFile::exists(noisePath));
    EXPECT_FALSE(QFile::exists(folder));
}

// An archive whose entries have no name. The first entry has to hold "from a stream" and a line
// break, because the test compares the preview of the first item with that text.
struct NamelessCase {
    const char* name;
    const char* command; // makes the archive in the test folder
    const char* archive;
    /// The names the extraction writes and the listing shows, in the archive's order.
    std::vector<const char*> names;
};

void PrintTo(const NamelessCase& c, std::ostream* os) {
    *os << c.name;
}

class NamelessEntries : public ::testing::TestWithParam<NamelessCase> {};

// Nothing is dropped: an entry without a name goes by the archive's, as a compressed file's
// content does, listed, previewed and extracted alike.
TEST_P(NamelessEntries, GoByTheArchivesName) {
    const NamelessCase& c = GetParam();
    const QString dir = TestSession::instance().makeFolder(QString::fromLatin1(c.name));
    QString command = QString::fromLatin1(c.command);
    // Here %F is the folder with fixtures.py, not the script itself, because the command puts it
    // on sys.path and imports the module.
    command.replace(QStringLiteral("%F"), TestSession::sourceDir() + QStringLiteral("/tests/archive/read"));
    ASSERT_TRUE(sh(dir, command));
    const QString archive = dir + QLatin1Char('/') + QString::fromLatin1(c.archive);

    auto wrapper = QNLAPreviewWrapper::create();
    const Listing listing = list(wrapper, archive);
    ASSERT_TRUE(listing.success);
    QStringList listed;
    for (const auto& item : listing.roots)
        listed << item->relativePath();
    QStringList expected;
    for (const char* name : c.names)
        expected << QString::fromUtf8(name);
    EXPECT_EQ(listed, expected);
    const Extraction preview = extractEntries(wrapper, archive, {listing.roots.front()});
    ASSERT_TRUE(preview.success);
    QFile copy(QNLAPreviewWrapper::itemPath(archive, *listing.roots.front()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("from a stream\n"));

    const QString out = dir + QStringLiteral("/out");
    QDir().mkpath(out);
    const Outcome outcome = extract({archive, out, {}, std::nullopt, false});
    ASSERT_TRUE(outcome.succeeded);
    ASSERT_TRUE(outcome.resultPath);
    // A single entry goes straight into the destination, and resultPath is the file itself;
    // several get a folder of their own, and resultPath names that.
    const QString folder = expected.size() == 1 ? out : *outcome.resultPath;
    // Sorted only now, because the listing above was compared in the archive's order. For two.txt
    // and two 2.txt this swaps the names, as a space sorts before a dot.
    expected.sort();
    EXPECT_EQ(entriesOf(folder), expected) << outcome.resultPath->toStdString();
}

// In the last case the four backslashes before the n shrink on the way: C++ makes them two, the
// shell's double quotes one, and Python then reads a line break. In the other two, printf makes
// the line break.
const NamelessCase namelessCases[] = {
    {"sevenzip_from_stream", "printf 'from a stream\\n' | 7zz a -si s.7z >/dev/null", "s.7z", {"s"}},
    {"zip_from_stream",
     "printf 'from a stream\\n' | 7zz a -tzip -si notes.txt.zip >/dev/null",
     "notes.txt.zip",
     {"notes.txt"}},
    {"zip_of_two",
     "python3 -c \"import sys; sys.path.insert(0, '%F'); import fixtures; fixtures.raw_zip('two.txt.zip', "
     "[(b'', b'from a stream\\\\n', {}), (b'', b'again', {'method': 8})])\"",
     "two.txt.zip",
     {"two.txt", "two 2.txt"}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, NamelessEntries, ::testing::ValuesIn(namelessCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Preview, EncryptedNamesAskForAPasswordOffTheMainThread) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("encrypted"));
    makeSourceTree(dir + QStringLiteral("/src"));
    // -mhe=on encrypts the file list too, so even the names need the password. The d.7z further
    // down leaves it out and encrypts only the data.
    ASSERT_TRUE(
        sh(dir + QStringLiteral("/src"), QStringLiteral("7zz a -snl -psecret -mhe=on ../e.7z . >/dev/null")));
    auto wrapper = QNLAPreviewWrapper::create();
    auto delegate = std::make_shared<PasswordDelegate>();
    delegate->answers = {QStringLiteral("wrong"), QStringLiteral("secret")};
    wrapper->setDelegate(delegate);
    const Listing listing = list(wrapper, dir + QStringLiteral("/e.7z"));
    ASSERT_TRUE(listing.success);
    // The answer "wrong" must lead to a second question and not end the listing.
    EXPECT_EQ(delegate->questions, 2);
    // A delegate may wait long for its answer. Asked off the main thread, it leaves that thread
    // free to process events.
    EXPECT_FALSE(delegate->onMain);
    ASSERT_TRUE(listing.pwd);
    EXPECT_EQ(listing.pwd->password, QStringLiteral("secret"));
    // The password that opened the listing serves the entries too, without asking again.
    const auto hello = child(listing.roots, QStringLiteral("hello.txt"));
    ASSERT_TRUE(hello);
    const Extraction extraction = extractEntries(wrapper, dir + QStringLiteral("/e.7z"), {hello});
    ASSERT_TRUE(extraction.success);
    EXPECT_EQ(delegate->questions, 2);
    EXPECT_EQ(QFileInfo(QNLAPreviewWrapper::itemPath(dir + QStringLiteral("/e.7z"), *hello)).size(), 13);

    // Names that are not encrypted are listed without a question, also when the data is.
    ASSERT_TRUE(sh(dir + QStringLiteral("/src"), QStringLiteral("7zz a -snl -psecret ../d.7z . >/dev/null")));
    auto plainNames = QNLAPreviewWrapper::create();
    auto silent = std::make_shared<PasswordDelegate>();
    plainNames->setDelegate(silent);
    EXPECT_TRUE(list(plainNames, dir + QStringLiteral("/d.7z")).success);
    EXPECT_EQ(silent->questions, 0);

    // Declining ends the listing as a password failure.
    auto declined = QNLAPreviewWrapper::create();
    declined->setDelegate(std::make_shared<PasswordDelegate>());
    const Listing refused = list(declined, dir + QStringLiteral("/e.7z"));
    EXPECT_FALSE(refused.success);
    ASSERT_TRUE(refused.pwd);
    // Tells a declined password apart from other failures, for which success is false too.
    EXPECT_TRUE(refused.pwd->pwdFailedBreak);
}

TEST(Preview, BothStopCallsEndARunningExtraction) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("pstop"));
    // The extraction must still be running 300 ms after its start, hence the many entries; a
    // finished one would report success and not a stop.
    ASSERT_TRUE(
        fixture(dir, {QStringLiteral("many"), dir + QStringLiteral("/m.tar.gz"), QStringLiteral("100000")}));
    const QString archive = dir + QStringLiteral("/m.tar.gz");
    auto wrapper = QNLAPreviewWrapper::create();
    const Listing listing = list(wrapper, archive);
    ASSERT_TRUE(listing.success);
    // Either call must do, also the one named after the listing.
    for (int which = 0; which < 2; ++which) {
        QElapsedTimer timer;
        const Extraction extraction = extractEntries(wrapper, archive, listing.roots, [&] {
            QThread::msleep(300);
            // Started after the pause, so it measures from the stop to the end of the call,
            // removal included. The sleep holds the main thread, so the event loop cannot deliver
            // a result before the stop.
            timer.start();
            if (which == 0)
                wrapper->stopLoadPreviewArchiveItems();
            else
                wrapper->stopExtractSelectedEntries();
        });
        // The worker is gone within a tenth of a second; the rest is removing what it wrote,
        // given room here for a loaded machine.
        EXPECT_LT(timer.elapsed(), 2500);
        EXPECT_TRUE(extraction.stopped);
        EXPECT_FALSE(extraction.success);
        EXPECT_FALSE(QFile::exists(QNLAPreviewWrapper::itemPath(archive, *listing.roots.front())));
    }
}

TEST(Preview, AMissingVolumeIsReported) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("pvol"));
    makeSourceTree(dir + QStringLiteral("/src"));
    // The set-up fails if the archive has no second volume, because rm then finds nothing to
    // remove. The listing starts at the first volume, which is still there.
    ASSERT_TRUE(sh(dir + QStringLiteral("/src"),
                   QStringLiteral("7zz a -snl -v100k ../s.7z . >/dev/null && rm ../s.7z.002")));
    const Listing listing = list(QNLAPreviewWrapper::create(), dir + QStringLiteral("/s.7z.001"));
    EXPECT_FALSE(listing.success);
    // Still known after a failure, so a caller can tell that the archive is one of a set.
    EXPECT_TRUE(listing.isVolumes);
    EXPECT_EQ(listing.parseError, 2);
}

TEST(FileControl, NameTests) {
    struct Case {
        const char* name;
        bool archive, exe, diskImage;
    };
    // The ending of the name decides: folders in front and upper case do not matter. A bare zip
    // has no dot and .zip has nothing before it, so neither counts as an archive.
    const Case cases[] = {
        {"a.zip", true, false, false},         {"/x/y/B.TAR.GZ", true, false, false},
        {"set.part2.rar", true, false, false}, {"v.z01", true, false, false},
        {"v.zip.001", true, false, false},     {"notes.txt", false, false, false},
        {"setup.exe", false, true, false},     {"Install.MSI", false, true, false},
        {"disk.dmg", false, false, true},      {"zip", false, false, false},
        {".zip", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(QNFileControl::checkNameTypeForArchive(name), c.archive);
        EXPECT_EQ(QNFileControl::checkNameTypeForEXE(name), c.exe);
        EXPECT_EQ(QNFileControl::checkNameTypeForDMS(name), c.diskImage);
    }
    // Only whether there is a description is checked, not its wording. An unknown suffix gives an
    // empty string and not a general phrase.
    EXPECT_FALSE(QNFileControl::humanReadableFileTypeForFileName(QStringLiteral("photo.png")).isEmpty());
    EXPECT_TRUE(QNFileControl::humanReadableFileTypeForFileName(QStringLiteral("file.nosuchtype")).isEmpty());
    EXPECT_FALSE(QNFileControl::typeDescriptionFor(QStringLiteral("public.folder")).isEmpty());
}

TEST(FileControl, DeleteFileNeverFollowsALink) {
    const QString dir = TestSession::instance().makeFolder(QStringLiteral("delete"));
    QDir().mkpath(dir + QStringLiteral("/keep/inner"));
    QFile keep(dir + QStringLiteral("/keep/inner/file"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    QDir().mkpath(dir + QStringLiteral("/gone/sub"));
    // Two ways to meet a link: inside a folder being deleted, and as the path handed in. Following
    // either would take keep/inner/file with it.
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/keep"), dir + QStringLiteral("/gone/sub/link")));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/keep"), dir + QStringLiteral("/toplink")));
    auto& control = QNFileControl::sharedInstance();
    EXPECT_TRUE(control.deleteFile(dir + QStringLiteral("/gone")));
    EXPECT_TRUE(control.deleteFile(dir + QStringLiteral("/toplink")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/gone")));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/keep/inner/file")));
    EXPECT_TRUE(control.checkIsDir(dir + QStringLiteral("/keep")));
    // keep holds just a folder and no file at its top level, and that is enough to make it not
    // empty.
    EXPECT_FALSE(control.checkIsEmptyDir(dir + QStringLiteral("/keep")));
    EXPECT_TRUE(control.checkIsEmptyDir(dir + QStringLiteral("/keep/inner")) == false);
}

} // namespace
