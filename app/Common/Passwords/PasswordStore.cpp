/*
 * Opens the SQLite file behind the password book and hands out contexts over one shared StoreFile
 * and SealingKey. Loading keeps a fixed order: open, on damage move the file away and open once
 * more, seal what is still plain, and only then wrap the store for callers. Failure comes back as
 * a null pointer with the error filled, which loadOrStop turns into an abort.
 */
#include "app/Common/Passwords/PasswordStore.h"

#include "app/Common/Passwords/SealingKey.h"
#include "app/Common/Support/AppLogger.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"
#include "platform/core/SecretBox.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace passwords {
namespace {

// Seals, in one transaction, what an earlier version stored in plain; without the key they stay
// as they are and are still read.
void sealPlainPasswords(StoreFile& store, SealingKey& key) {
    std::vector<RowChange> changes;
    for (Entity entity : {Entity::PasswordItem, Entity::PassowrdNote, Entity::CompressPassword}) {
        const std::optional<std::vector<StoredRow>> rows = store.rows(entity);
        // One entity that cannot be read ends the whole pass before anything is written; the next
        // load tries again.
        if (!rows)
            return;
        for (const StoredRow& row : *rows)
            if (row.password.kind == StoredPassword::Kind::Plain)
                changes.push_back({RowChange::Kind::Update, entity, row, true});
    }
    // The key is asked for only past this point, so a store with nothing in plain makes no
    // keychain request here.
    if (changes.empty())
        return;
    const std::optional<QByteArray> sealing = key.get(SealingKey::Need::Write);
    if (!sealing)
        return;
    for (RowChange& change : changes) {
        StoredPassword& password = change.values.password;
        password.kind = StoredPassword::Kind::Sealed;
        password.sealed = platform::SecretBox::seal(*sealing, password.plain.toUtf8());
        password.plain.clear();
    }
    store.apply(changes);
}

// The store and what SQLite keeps beside it, which belongs to that file and to no new one.
std::optional<QString> setAsideWithJournals(const QString& path) {
    // The database moves first because its new name decides the journals' names: a store set aside
    // as X takes its log along as X-wal. A journal left at the old path would lie beside the new
    // database, where SQLite looks for that database's own.
    const std::optional<QString> aside = platform::AtomicFile::setAside(path);
    if (!aside)
        return std::nullopt;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QByteArray from = QFile::encodeName(path + QLatin1String(suffix));
        const QByteArray to = QFile::encodeName(*aside + QLatin1String(suffix));
        if (::access(from.constData(), F_OK) == 0)
            std::rename(from.constData(), to.constData());
    }
    return aside;
}

// Gives, for example, {code = 11; path = /a;} with the entries in key order, since a QVariantMap
// is sorted; an empty map gives {}.
QString describe(const QVariantMap& userInfo) {
    QStringList entries;
    for (auto it = userInfo.begin(); it != userInfo.end(); ++it)
        entries.append(it.key() + QStringLiteral(" = ") + it.value().toString() + QLatin1Char(';'));
    return QStringLiteral("{") + entries.join(QLatin1Char(' ')) + QStringLiteral("}");
}

} // namespace

PasswordStore::PasswordStore(std::shared_ptr<StoreFile> store, std::shared_ptr<SealingKey> key)
    : m_store(std::move(store))
    , m_key(std::move(key)) {}

PasswordStore::~PasswordStore() = default;

std::shared_ptr<PasswordStore> PasswordStore::load(Options options, LoadError& error) {
    if (options.storePath.isEmpty())
        options.storePath =
            platform::Paths::applicationData() + QLatin1Char('/') + name + QStringLiteral(".sqlite");
    if (!options.keychain)
        options.keychain = std::make_shared<const platform::Keychain>();
    std::shared_ptr<StoreFile> store = StoreFile::open(options.storePath, error);
    if (!store && error.damaged) {
        // As a damaged settings file is: kept beside under a new name, and the book starts
        // empty. The key stays in the keychain, so whatever of the old file can be read still
        // opens.
        if (const std::optional<QString> aside = setAsideWithJournals(options.storePath)) {
            qWarning().noquote() << "password store" << options.storePath << "is damaged ("
                                 << error.description << "); set aside as" << *aside;
            APP_LOG_INFO("The password store is damaged ({}); set aside as {}", LogSafe(error.description),
                         LogSafe(*aside));
            // Cleared before the second attempt, so that the caller sees that attempt's outcome
            // and not the damage already dealt with.
            error = {};
            store = StoreFile::open(options.storePath, error);
        }
    }
    if (!store)
        return {};
    auto key = std::make_shared<SealingKey>(options.keychain);
    // Done before this store has made any context, so none of its contexts holds rows while they
    // are rewritten.
    sealPlainPasswords(*store, *key);
    // The constructor is private and out of reach of std::make_shared, hence the plain new.
    return std::shared_ptr<PasswordStore>(new PasswordStore(std::move(store), std::move(key)));
}

std::shared_ptr<PasswordStore> PasswordStore::loadOrStop() {
    LoadError error;
    std::shared_ptr<PasswordStore> container = load({}, error);
    if (!container)
        stopOnUnresolvedError(error);
    return container;
}

QString PasswordStore::storePath() const {
    return m_store->path();
}

std::unique_ptr<BookContext> PasswordStore::newContext() const {
    return std::unique_ptr<BookContext>(new BookContext(m_store, m_key));
}

void stopOnUnresolvedError(const LoadError& error) {
    const QByteArray message = (QStringLiteral("Unresolved error ") + error.description +
                                QStringLiteral(", ") + describe(error.userInfo))
                                   .toUtf8();
    std::fprintf(stderr, "%s\n", message.constData());
    // abort() need not flush open streams and runs no destructors, so the message is pushed out
    // first.
    std::fflush(stderr);
    std::abort();
}

} // namespace passwords
