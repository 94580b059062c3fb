#include "app/Common/Operations/ExtractedContent.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/QNUtil.h"
#include "platform/core/LocalFile.h"
#include "platform/core/TreeRemoval.h"

#include <QFile>
#include <QUrl>
#include <algorithm>
#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ExtractedContent {
namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct Fd {
    int fd = -1;
    explicit Fd(int value)
        : fd(value) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0)
            close(fd);
    }
};

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

enum class Step { descend, skip, stop };
// Gets the open folder, the entry's name in it and its path relative to the walk's start.
using Visitor = std::function<Step(int folderFd, const QString& name, const QString& relativePath)>;

QStringList namesIn(int folderFd) {
    QStringList names;
    const int copy = dup(folderFd);
    if (copy < 0)
        return names;
    std::unique_ptr<DIR, DirCloser> dir(fdopendir(copy));
    if (!dir) {
        close(copy);
        return names;
    }
    while (const dirent* entry = readdir(dir.get())) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    // A fixed order, so that the same folder always lists and reviews the same way.
    std::sort(names.begin(), names.end());
    return names;
}

// Walks depth first below the open folder, each folder before its contents. Folders are opened
// relative to their parent's descriptor and never through a link, so a link swapped in for a
// folder meanwhile is not entered. False when the visitor stopped the walk.
bool walk(int folderFd, const QString& prefix, const Visitor& visit) {
    for (const QString& name : namesIn(folderFd)) {
        const QString relative = prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
        const Step step = visit(folderFd, name, relative);
        if (step == Step::stop)
            return false;
        if (step == Step::skip)
            continue;
        const QByteArray native = QFile::encodeName(name);
        struct stat info {};
        if (fstatat(folderFd, native.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
            continue;
        Fd child(openat(folderFd, native.constData(), folderFlags));
        if (child.fd >= 0 && !walk(child.fd, relative, visit))
            return false;
    }
    return true;
}

// Opens the result for a walk: a folder, never through a link at its own place. A single file
// opens as nothing to walk; a link or a missing path is an error.
enum class Root { folder, file, unusable };
Root openRoot(const QString& path, std::unique_ptr<Fd>& fd) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (native.isEmpty() || lstat(native.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return Root::unusable;
    if (!S_ISDIR(info.st_mode))
        return Root::file;
    fd = std::make_unique<Fd>(open(native.constData(), folderFlags));
    return fd->fd >= 0 ? Root::folder : Root::unusable;
}

QString lastComponent(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.section(QLatin1Char('/'), -1);
}

// The part after the last point of the name; a name that only begins with a point has none.
QString pathExtension(const QString& relativePath) {
    const QString name = lastComponent(relativePath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

bool isOfKind(const QString& relativePath, const char* kind) {
    return QNUtil::file(QUrl::fromLocalFile(relativePath), QString::fromLatin1(kind));
}

// Web links and pages that a browser or the desktop would open without a word; "html" is not
// here on purpose, since a folder holding one is taken for a saved web site.
constexpr std::array suspiciousExtensions{"url",  "lnk",   "web", "xltd", "mht", "mhtml",
                                          "xhtm", "xhtml", "htc", "htm",  "shtm"};

bool entryExists(const QString& path) {
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

JunkSettings JunkSettings::fromDefaults() {
    return {QNDefaults::boolean(QStringLiteral("IgnoreAllHiddenFile"), true),
            QNDefaults::boolean(QStringLiteral("IgnoreTempFile"), true)};
}

CheckSettings CheckSettings::fromDefaults() {
    return {QNDefaults::boolean(QStringLiteral("CheckSuspiciousFile"), true),
            QNDefaults::boolean(QStringLiteral("OpenTargetExtractFolder"), true)};
}

std::optional<QStringList> subpaths(const QString& path) {
    std::unique_ptr<Fd> root;
    switch (openRoot(path, root)) {
    case Root::unusable:
        return std::nullopt;
    case Root::file:
        return QStringList();
    case Root::folder:
        break;
    }
    QStringList entries;
    walk(root->fd, QString(), [&](int, const QString&, const QString& relative) {
        entries << relative;
        return Step::descend;
    });
    return entries;
}

void removeJunkFiles(const std::optional<QString>& resultPath, const JunkSettings& settings) {
    if (!resultPath || lastComponent(*resultPath).endsWith(QLatin1String(".app")))
        return;
    if (!settings.ignoreAllHiddenFile && !settings.ignoreTempFile)
        return;
    std::unique_ptr<Fd> root;
    if (openRoot(*resultPath, root) != Root::folder)
        return;
    const bool allHidden = settings.ignoreAllHiddenFile;
    walk(root->fd, QString(), [&](int folderFd, const QString& name, const QString&) {
        // An application bundle keeps its own hidden files; the walk stops where it meets one.
        if (name.endsWith(QLatin1String(".app")))
            return Step::stop;
        const bool junk = allHidden ? name.startsWith(QLatin1Char('.')) : name == QLatin1String(".DS_Store");
        if (!junk)
            return Step::descend;
        platform::TreeRemoval::removeTreeAt(folderFd, name);
        return Step::skip;
    });
}

std::optional<QStringList> suspiciousFilePaths(const std::optional<QString>& resultPath) {
    if (!resultPath)
        return std::nullopt;
    const std::optional<QStringList> entries = subpaths(*resultPath);
    if (!entries)
        return std::nullopt;
    const bool holdsMedia = std::any_of(entries->begin(), entries->end(), [](const QString& entry) {
        return isOfKind(entry, "public.audiovisual-content") || isOfKind(entry, "public.image");
    });
    if (!holdsMedia)
        return std::nullopt;
    QStringList suspicious;
    for (const QString& entry : *entries) {
        QString extension = pathExtension(entry);
        if (extension.isEmpty())
            extension = QStringLiteral("unknown");
        extension = extension.toLower();
        if (extension == QLatin1String("html"))
            return std::nullopt;
        const bool listed = std::any_of(suspiciousExtensions.begin(), suspiciousExtensions.end(),
                                        [&](const char* known) { return extension == QLatin1String(known); });
        if (isOfKind(entry, "public.html") || listed || isOfKind(entry, "com.microsoft.windows-executable"))
            suspicious << entry;
    }
    return suspicious;
}

CheckDecision checkSuspiciousFiles(const std::optional<QString>& resultPath, const CheckSettings& settings) {
    if (!settings.checkSuspiciousFile || !resultPath)
        return {};
    std::optional<QStringList> found = suspiciousFilePaths(resultPath);
    if (found && !found->isEmpty())
        return {std::move(found), false};
    return {std::nullopt, settings.openTargetExtractFolder};
}

QList<SuspiciousFileObject> suspiciousFiles(const QString& folderPath, const QStringList& relativePaths) {
    QList<SuspiciousFileObject> files;
    for (const QString& relative : relativePaths) {
        const QString path = folderPath + QLatin1Char('/') + relative;
        if (!entryExists(path))
            continue;
        SuspiciousFileObject file;
        // Letter case makes no difference to Windows, so SETUP.EXE is as much a program as setup.exe.
        const bool program = pathExtension(relative).compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0;
        file.riskLevel = program ? SuspiciousRiskLevel::high : SuspiciousRiskLevel::low;
        file.suspiciousType = program ? SuspiciousRiskType::executableBinary : SuspiciousRiskType::webLink;
        file.archivePath = relative;
        file.fileObject = platform::LocalFile::make(path);
        files << file;
    }
    return files;
}

QStringList removeSuspiciousFiles(const QString& folderPath, const QList<SuspiciousFileObject>& files) {
    QStringList left;
    for (const SuspiciousFileObject& file : files) {
        if (!platform::TreeRemoval::removeBelow(folderPath, file.archivePath))
            left << file.archivePath;
    }
    return left;
}

} // namespace ExtractedContent
