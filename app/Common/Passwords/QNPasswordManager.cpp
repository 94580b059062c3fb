/*
 * Gives the rest of the application plain strings out of the password book, doing each lookup with
 * its change and save inside one performAndWait, so that threads do not interleave within it. It
 * also imports older password folders: both are read first, their passwords are added and saved
 * one at a time, and only then are finished folders deleted. The free functions at the end supply
 * the name digest stored with an item and a path containment test.
 */
#include "app/Common/Passwords/QNPasswordManager.h"

#include "app/Common/Passwords/LegacyPasswordStore.h"
#include "app/Common/Passwords/SealingKey.h"
#include "app/Common/Settings/QNDefaults.h"
#include "platform/core/Paths.h"
#include "platform/core/TreeRemoval.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// The text after the last point of the URL's last path component, "" when there is none.
QString pathExtension(const QUrl& url) {
    QString name = url.path();
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype point = name.lastIndexOf(QLatin1Char('.'));
    // A point at the start or the end makes no extension: "a.tar.gz" gives "gz", while ".profile"
    // and "name." give "".
    if (point <= 0 || point == name.size() - 1)
        return QString();
    return name.mid(point + 1);
}

QStringList passwordsOf(const auto& objects) {
    QStringList passwords;
    // Records without a password are left out but an empty password is kept, so the list can be
    // shorter than the records.
    for (const auto& object : objects)
        if (const std::optional<QString> password = object->password())
            passwords.append(*password);
    return passwords;
}

// A standardised path with its symbolic links resolved, as far as the path exists.
QString resolvedPath(const QUrl& url) {
    QString path = QDir::cleanPath(url.isLocalFile() ? url.toLocalFile() : url.path());
    QString missing;
    QString existing = path;
    // Climbs to the deepest part that exists, because canonicalFilePath() is empty for a missing
    // path. For /link/a/b, where /link leads to /data and a is missing, `existing` ends as /link
    // and `missing` as a/b, which gives /data/a/b.
    while (!existing.isEmpty() && existing != QLatin1String("/") && !QFileInfo(existing).exists()) {
        const QFileInfo info(existing);
        missing = missing.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + missing;
        existing = info.path();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return path;
    return missing.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + missing);
}

} // namespace

QNPasswordManager& QNPasswordManager::shared() {
    static QNPasswordManager manager;
    return manager;
}

QNPasswordManager::QNPasswordManager(std::shared_ptr<QNCoreDataStack> stack)
    : m_stack(std::move(stack)) {}

QNCoreDataStack& QNPasswordManager::stack() {
    // A stack given to the constructor is kept. Only a manager made without one takes the
    // application's, whose first use loads the store and may stop the process.
    std::call_once(m_stackTaken, [this] {
        if (!m_stack)
            m_stack = passwords::applicationDataStack();
    });
    return *m_stack;
}

QStringList QNPasswordManager::retrievePasswords() {
    QStringList passwords;
    // Fetching the records and reading their passwords share one block, so the list shows the book
    // at a single moment.
    stack().backgroundContext().performAndWait(
        [&] { passwords = passwordsOf(stack().fetchAllPasswordItems()); });
    return passwords;
}

void QNPasswordManager::updatePasswordWithUrl(const QUrl& url, const QString& name, qint64 size,
                                              const QString& password) {
    QNCoreDataStack& store = stack();
    // The look-up and the insert belong together, so that two threads remembering the same
    // archive make one item.
    store.backgroundContext().performAndWait([&] {
        // Name and size together identify an archive: the same name with another size makes a
        // second item. The URL only supplies the type of a new item.
        if (const std::shared_ptr<PasswordItem> item = store.fetchPasswordItem(name, size)) {
            item->setPassword(password);
        } else if (const std::shared_ptr<PasswordItem> made = store.insertPasswordItem()) {
            made->setFileName(name);
            made->setType(pathExtension(url));
            made->setSize(size);
            made->setMd5(hexEncodedString(md5Digest(name.toUtf8())));
            made->setPassword(password);
        }
        store.saveContext();
    });
}

QStringList QNPasswordManager::retrievePasswordNotes() {
    QStringList passwords;
    stack().backgroundContext().performAndWait(
        [&] { passwords = passwordsOf(stack().backgroundContext().fetch<PassowrdNote>()); });
    return passwords;
}

QStringList QNPasswordManager::retrieveCompressPassword() {
    QStringList passwords;
    stack().backgroundContext().performAndWait(
        [&] { passwords = passwordsOf(stack().fetchRecentCompressPasswords()); });
    return passwords;
}

void QNPasswordManager::insertCompressPasswordWithPassword(const QString& password) {
    QNCoreDataStack& store = stack();
    store.backgroundContext().performAndWait([&] {
        // A password already kept stays at its place in store order, so using it again does not
        // bring it to the front of the recent ones.
        if (store.fetchCompressPassword(password))
            return;
        store.backgroundContext().insert<CompressPassword>()->setPassword(password);
        store.saveContext();
    });
}

void QNPasswordManager::migratePasswordNote() {
    const QString support = platform::Paths::applicationSupport();
    if (support.isEmpty())
        return;
    const QStringList folders = {support + QStringLiteral("/Dorvel"), support + QStringLiteral("/Braxen")};
    // A folder is kept while it holds passwords that are not in the book yet.
    std::vector<bool> keep(std::size_t(folders.size()), false);
    // Each password carries the index of its folder, so that a failed save can hold back exactly
    // the folders it concerns.
    std::vector<std::pair<QString, std::size_t>> found;
    for (std::size_t i = 0; i < std::size_t(folders.size()); ++i) {
        const passwords::LegacyPasswordStore legacy =
            passwords::LegacyPasswordStore::read(folders[qsizetype(i)]);
        keep[i] = legacy.outcome == passwords::LegacyPasswordStore::Outcome::Unreadable;
        for (const QString& password : legacy.passwords)
            found.emplace_back(password, i);
    }

    QNCoreDataStack& store = stack();
    passwords::BookContext& context = store.backgroundContext();
    context.performAndWait([&] {
        // Each insert is saved before the next look-up, so a password met twice is added once.
        // After a failed save the rest waits too: each try could show the keyring's prompt again.
        bool failed = false;
        // Say the first folder holds p and q, the second q, and saving q fails: p stays in the
        // book, q keeps the first folder, and the second q keeps the other through `failed`.
        for (const auto& [password, folder] : found) {
            if (failed) {
                keep[folder] = true;
                continue;
            }
            // An empty password, or one the book already has, counts as dealt with and does not
            // hold its folder back.
            if (password.isEmpty() || store.fetchPasswordNote(password))
                continue;
            const auto note = context.insert<PassowrdNote>();
            note->setPassword(password);
            if (!store.saveContext()) {
                // Dropped from the context, so that the other folder's copy is not taken as saved.
                context.remove(note);
                keep[folder] = true;
                failed = true;
            }
        }
    });

    // Removal waits until the saves are over, since it cannot be undone, and runs outside the
    // block so that deleting files does not hold up the context's thread.
    for (std::size_t i = 0; i < std::size_t(folders.size()); ++i)
        if (!keep[i])
            platform::TreeRemoval::removeTree(folders[qsizetype(i)]);
}

void QNPasswordManager::migratePasswordNoteAtLaunch() {
    const QDateTime failedAt = QNDefaults::object(passwords::SealingKey::failedAtKey).toDateTime();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // After a failure at 10:00, a start at 09:59 the next day is passed over and one at 10:00 is
    // not. A time in the future, as after the clock was set back, is ignored; otherwise it would
    // block the import until a day past that time.
    if (failedAt.isValid() && failedAt <= now && failedAt.secsTo(now) < 24 * 60 * 60)
        return;
    migratePasswordNote();
}

std::optional<QString> QNPasswordManager::retrievePasswordMatching(const QString& fileName, qint64 size) {
    std::optional<QString> password;
    stack().backgroundContext().performAndWait([&] {
        // The result is empty both when no item matches and when the matching item has no
        // password.
        if (const std::shared_ptr<PasswordItem> item = stack().fetchPasswordItem(fileName, size))
            password = item->password();
    });
    return password;
}

QByteArray md5Digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

QString hexEncodedString(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

bool isDescendant(const QUrl& url, const QUrl& ancestor) {
    const QStringList inner = resolvedPath(url).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList outer = resolvedPath(ancestor).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Equal paths have equally many components and so are not descendants; the check also keeps
    // the index below within `inner`. The root splits into no components, so any other absolute
    // path lies inside it.
    if (outer.size() >= inner.size())
        return false;
    // Whole components are compared because a text prefix would put /data/ab inside /data/a.
    for (qsizetype i = 0; i < outer.size(); ++i)
        if (outer[i] != inner[i])
            return false;
    return true;
}
