/*
 * Lists an archive and extracts chosen entries for the preview, each job on a detached thread that
 * holds the wrapper alive and posts its results to the main thread. Both jobs find the volumes,
 * then run the worker again for each password until it opens, fails or is stopped. A password that
 * worked is kept under the mutex and tried first by later jobs. Extraction goes to a staging
 * folder inside the archive's cache folder and is moved into place only after success. Stopping is
 * cooperative: jobs compare a shared counter with the value they started with.
 */
#include "archive/QNLAPreviewWrapper.h"

#include "archive/read/EntryNames.h"
#include "archive/read/MainThread.h"
#include "archive/read/SafeWriter.h"
#include "archive/read/Staging.h"
#include "archive/read/WorkerRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>

using namespace qnla;
using protocol::Outcome;

namespace {

// $XDG_CACHE_HOME/com.qn.Braxen/Previews: private to the user, like every folder on the way.
QString cacheRoot() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is treated like an unset one, so the cache place does not depend
    // on the current folder.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(base) + QStringLiteral("/com.qn.Braxen/Previews");
}

// The path must lie inside the cache root. Folders that mkpath makes get the process's default
// mode, and existing ones keep theirs, hence the explicit mode afterwards.
bool makePrivate(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    // The archive's folder, Previews and com.qn.Braxen.
    const QString app = QFileInfo(cacheRoot()).path();
    // Walks upwards and ends by itself, since the parent of com.qn.Braxen no longer starts with
    // that path.
    for (QString folder = path; folder.startsWith(app); folder = QFileInfo(folder).path())
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    return true;
}

// One folder per archive, named by its path, size and time, so that a changed or another
// archive of the same name never shows the old copies.
QString cacheFolder(const QString& archivePath) {
    // Zeroed first, so if stat fails the key uses size 0 and time 0 instead of random values.
    struct stat info {};
    ::stat(QFile::encodeName(archivePath).constData(), &info);
    QByteArray key = QFile::encodeName(QFileInfo(archivePath).absoluteFilePath());
    // The zero bytes keep the parts apart, as a path cannot contain one: path "a1" with size 2 and
    // path "a" with size 12 give different keys.
    key += '\0' + QByteArray::number(qint64(info.st_size)) + '\0' +
           QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_mtim.tv_nsec));
    return cacheRoot() + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

// Turns the flat listing into a tree in one pass, whatever order the entries come in. A lone
// "a/b/c.txt" creates the folder "a" as a root, "b" below it, then the file below "b". The map
// from path to item is what finds parents and duplicates.
QNLAPreviewWrapper::Items buildTree(const std::vector<ListedEntry>& entries) {
    QNLAPreviewWrapper::Items roots;
    std::unordered_map<QString, QNLAArchiveFileItem::Ptr> byPath;
    byPath.reserve(entries.size() * 2);
    // Returns the folder of that path, creating it and any missing parents by recursion. It is a
    // std::function because a lambda cannot call itself by name. Folders made this way have time 0
    // until an entry of their own supplies one.
    std::function<QNLAArchiveFileItem::Ptr(const QString&)> folder = [&](const QString& path) {
        if (auto found = byPath.find(path); found != byPath.end())
            return found->second;
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        auto item = QNLAArchiveFileItem::make(path, path.mid(slash + 1), true, 0, 0);
        if (slash < 0)
            roots.push_back(item);
        else
            folder(path.left(slash))->addChild(item);
        byPath.emplace(path, item);
        return item;
    };
    for (const auto& entry : entries) {
        const QString path = QString::fromStdString(entry.path);
        if (path.isEmpty())
            continue;
        const bool isDirectory = entry.type == protocol::EntryType::Directory;
        if (isDirectory) {
            // The folder may already exist because a child came first, as with "a/b.txt" before
            // "a"; only its attributes are then filled in.
            folder(path)->setAttributes(0, entry.mtime);
            continue;
        }
        if (byPath.count(path))
            continue; // a later entry of a name already listed
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        auto item =
            QNLAArchiveFileItem::make(path, path.mid(slash + 1), false, qint64(entry.size), entry.mtime);
        if (slash < 0)
            roots.push_back(item);
        else
            folder(path.left(slash))->addChild(item);
        byPath.emplace(path, item);
    }
    return roots;
}

} // namespace

QString QNLAPreviewWrapperDelegate::loadPreviewNeedPassword(QNLAPreviewWrapper&) {
    return {};
}

void QNLAPreviewWrapperDelegate::passwordErrorOnPreviewExtraction(const QString&) {}

std::shared_ptr<QNLAPreviewWrapper> QNLAPreviewWrapper::create() {
    // The constructor is protected, so make_shared needs this local subclass. Creation through a
    // shared pointer is also what makes shared_from_this() valid in the jobs.
    struct Made : QNLAPreviewWrapper {};
    return std::make_shared<Made>();
}

void QNLAPreviewWrapper::setDelegate(std::shared_ptr<QNLAPreviewWrapperDelegate> delegate) {
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<QNLAPreviewWrapperDelegate> QNLAPreviewWrapper::delegate() const {
    std::lock_guard lock(m_mutex);
    return m_delegate;
}

void QNLAPreviewWrapper::stopLoadPreviewArchiveItems() {
    // Both stop methods raise the same counter, so either one ends a listing as well as an
    // extraction. Jobs started afterwards read the new value and are not affected.
    ++m_stopGeneration;
}

void QNLAPreviewWrapper::stopExtractSelectedEntries() {
    ++m_stopGeneration;
}

void QNLAPreviewWrapper::setIsStopExtract(bool value) {
    m_isStopExtract = value;
}

bool QNLAPreviewWrapper::isStopExtract() const {
    return m_isStopExtract;
}

// The known password is copied under the lock, which is released before any question is asked. The
// delegate is fetched anew for each question and held by the local pointer during the call, so
// replacing it meanwhile is harmless to that call. Without a delegate the answer is an empty
// password.
qnla::PasswordSequence QNLAPreviewWrapper::passwordSequence() {
    std::optional<QString> known;
    {
        std::lock_guard lock(m_mutex);
        known = m_password;
    }
    return PasswordSequence(known, {}, [self = shared_from_this()] {
        const auto delegate = self->delegate();
        return QNPasswordAnswer::password(delegate ? delegate->loadPreviewNeedPassword(*self) : QString());
    });
}

// The counter stops only jobs begun before it was raised; the flag also stops later ones until it
// is set back to false.
bool QNLAPreviewWrapper::stoppedSince(unsigned generation) const {
    return m_stopGeneration != generation || m_isStopExtract;
}

void QNLAPreviewWrapper::loadPreviewArchiveItems(const QString& archivePath, ListCompletion completion) {
    auto self = shared_from_this();
    // Read on the caller's thread, so a stop that arrives before the new thread gets going still
    // counts.
    const unsigned generation = m_stopGeneration;
    std::thread([self, archivePath, completion = std::move(completion), generation] {
        // The posted call holds the wrapper too, so the reference given to the completion stays
        // valid after this thread has ended.
        auto finish = [&](Items roots, bool success) {
            onMainThread([self, completion, roots = std::move(roots), success]() mutable {
                if (completion)
                    completion(std::move(roots), success, *self);
            });
        };
        const VolumeSet volumes = findVolumes(QFile::encodeName(archivePath).toStdString());
        self->setResultIsVolumes(volumes.isVolumes());
        if (volumes.missing) {
            self->setParseError(2);
            return finish({}, false);
        }
        PasswordSequence passwords = self->passwordSequence();
        std::optional<std::string> password = passwords.first();
        for (;;) {
            // Fresh for each attempt, so entries listed before a password failed do not appear
            // twice.
            std::vector<ListedEntry> entries;
            RunHooks hooks;
            hooks.stopped = [&] { return self->stoppedSince(generation); };
            hooks.entry = [&](ListedEntry entry) { entries.push_back(std::move(entry)); };
            // A listing writes nothing, so it passes -1 where an extraction passes its staging
            // folder.
            const RunResult run = runWorker(volumes, -1, password, {}, hooks);
            if (run.stopped)
                return finish({}, false);
            if (run.outcome == Outcome::NeedPassword || run.outcome == Outcome::WrongPassword) {
                // The sequence is told which password failed and gives the next, possibly after
                // waiting for the delegate; no value means there is nothing more to try.
                password = passwords.next(password);
                if (!password) {
                    self->setInputPwdStruct(QNInputPwdStruct{std::nullopt, true});
                    return finish({}, false);
                }
                continue;
            }
            if (run.outcome == Outcome::MissingVolume) {
                self->setResultIsVolumes(true);
                self->setParseError(2);
            }
            if (run.outcome != Outcome::Ok)
                return finish({}, false);
            QNInputPwdStruct outcome;
            // A password is remembered only if the run really used it, so one tried on an archive
            // that needs none is not kept.
            if (run.usedPassword && password) {
                outcome.password = QString::fromStdString(*password);
                // The lock ends with this block, before setInputPwdStruct takes the same mutex.
                std::lock_guard lock(self->m_mutex);
                self->m_password = outcome.password;
            }
            self->setInputPwdStruct(outcome);
            return finish(buildTree(entries), true);
        }
    }).detach();
}

// Follows the same password loop as the listing, but each round writes into a staging folder. The
// completion gets a path only when the entries were placed; a stop is reported apart from a
// failure.
void QNLAPreviewWrapper::extractSelectedEntries(const QString& archivePath, Items items,
                                                std::function<void(double)> progress,
                                                ExtractCompletion completion) {
    auto self = shared_from_this();
    const unsigned generation = m_stopGeneration;
    std::thread([self, archivePath, items = std::move(items), progress = std::move(progress),
                 completion = std::move(completion), generation] {
        auto finish = [&](std::optional<QString> path, bool success, bool stopped) {
            onMainThread([completion, path, success, stopped] {
                if (completion)
                    completion(path, success, stopped);
            });
        };
        const QString folder = cacheFolder(archivePath);
        const VolumeSet volumes = findVolumes(QFile::encodeName(archivePath).toStdString());
        if (volumes.missing || items.empty() || !makePrivate(folder))
            return finish(std::nullopt, false, false);
        // O_NOFOLLOW refuses a link in the folder's place. Staging and the final move both work
        // from this descriptor, so it has to outlive them.
        UniqueFd cache(
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!cache.valid())
            return finish(std::nullopt, false, false);
        std::vector<std::string> selection;
        for (const auto& item : items)
            if (item)
                selection.push_back(item->archivePath().toStdString());

        PasswordSequence passwords = self->passwordSequence();
        std::optional<std::string> password = passwords.first();
        RunHooks hooks;
        hooks.stopped = [&] { return self->stoppedSince(generation); };
        hooks.progress = [progress](double fraction) {
            // The callback is copied into the posted call, which may run after this job has ended.
            onMainThread([progress, fraction] {
                if (progress)
                    progress(fraction);
            });
        };
        for (;;) {
            // Every attempt gets its own staging folder, so what a failed password left behind is
            // not mixed with the next try.
            auto staging = Staging::create(cache.get());
            if (!staging)
                return finish(std::nullopt, false, false);
            const RunResult run = runWorker(volumes, staging->fd(), password, selection, hooks);
            // The second test catches a stop that came just as the worker finished, before
            // anything is placed in the cache.
            if (run.stopped || self->stoppedSince(generation)) {
                staging.reset();
                return finish(std::nullopt, false, true);
            }
            if (run.outcome == Outcome::NeedPassword || run.outcome == Outcome::WrongPassword) {
                // Given up before the question, since the wait for an answer has no limit here.
                staging.reset();
                if (run.outcome == Outcome::WrongPassword)
                    if (const auto delegate = self->delegate())
                        delegate->passwordErrorOnPreviewExtraction(QStringLiteral("wrong password"));
                password = passwords.next(password);
                // The user may decline while the question is open, through setIsStopExtract(true);
                // testing this first reports a stop and not a missing password.
                if (self->stoppedSince(generation))
                    return finish(std::nullopt, false, true);
                if (!password) {
                    self->setInputPwdStruct(QNInputPwdStruct{std::nullopt, true});
                    return finish(std::nullopt, false, false);
                }
                continue;
            }
            // A run that succeeds but extracts nothing counts as a failure, since there is no copy
            // to show.
            if (run.outcome != Outcome::Ok || staging->empty()) {
                staging.reset();
                return finish(std::nullopt, false, false);
            }
            if (run.usedPassword && password) {
                std::lock_guard lock(self->m_mutex);
                self->m_password = QString::fromStdString(*password);
            }
            // Each entry reaches its place by one rename: whole or not at all.
            const bool placed = staging->replaceInto(cache.get());
            staging.reset();
            return finish(placed ? std::optional<QString>(folder) : std::nullopt, placed, false);
        }
    }).detach();
}

// For the entry "docs/a.txt" this gives docs/a.txt below the cache folder, and itemPathAlt gives
// a.txt directly in it. Both work out the folder from the archive's present size and time, so once
// the archive changes they no longer lead to earlier copies.
QString QNLAPreviewWrapper::itemPath(const QString& archivePath, const QNLAArchiveFileItem& item) {
    return cacheFolder(archivePath) + QLatin1Char('/') + item.archivePath();
}

QString QNLAPreviewWrapper::itemPathAlt(const QString& archivePath, const QNLAArchiveFileItem& item) {
    return cacheFolder(archivePath) + QLatin1Char('/') + item.fullPath();
}

// Covers the copies of all archives, not just one, and leaves the Previews folder itself. If that
// folder does not exist or is a link, nothing happens.
void QNLAPreviewWrapper::cleanTemporaryDirectoryCache() {
    const QByteArray root = QFile::encodeName(cacheRoot());
    UniqueFd fd(::open(root.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid())
        removeContents(fd.get());
}
