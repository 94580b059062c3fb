#pragma once

#include "app/Common/Passwords/BookContext.h"
#include "app/Common/Passwords/StoreFile.h"
#include "platform/core/Keychain.h"

#include <memory>

namespace passwords {

class SealingKey;

/// The loaded password store "PasswordItems": the SQLite file, and the key from the user's
/// keychain that seals its passwords. Contexts made from it read and write that file.
class PasswordStore {
public:
    static inline const QString name = QStringLiteral("PasswordItems");

    struct Options {
        /// Empty: "PasswordItems.sqlite" in our application data folder.
        QString storePath;
        /// None: the user's keychain with its defaults.
        std::shared_ptr<const platform::Keychain> keychain;
    };

    /// Loads the store at once, making the file when there is none; a damaged file is set aside
    /// as "<file>.damaged-<time>" and a new one made. None with `error` filled when it cannot be
    /// loaded. Passwords that an earlier version left in plain are sealed now when
    /// the keychain answers, and read as they are when it does not.
    static std::shared_ptr<PasswordStore> load(Options options, LoadError& error);
    /// The user's store, or the application stops with the reason.
    static std::shared_ptr<PasswordStore> loadOrStop();

    ~PasswordStore();
    QString storePath() const;
    /// A new context over the store, with its own thread.
    std::unique_ptr<BookContext> newContext() const;

private:
    PasswordStore(std::shared_ptr<StoreFile> store, std::shared_ptr<SealingKey> key);
    std::shared_ptr<StoreFile> m_store;
    std::shared_ptr<SealingKey> m_key;
};

/// Stops the application because its password store cannot be loaded, with the message
/// "Unresolved error <description>, <user information>" on standard error.
[[noreturn]] void stopOnUnresolvedError(const LoadError& error);

} // namespace passwords
