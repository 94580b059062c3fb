#pragma once

#include "platform/core/Keychain.h"

#include <QByteArray>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace passwords {

/// The key under which the password book seals its passwords, kept in the user's keychain. A new
/// key is made only when the keychain answers that there is none: a keychain that cannot be
/// read now (locked, prompt dismissed, no answer) leaves the book without a key for a while,
/// and the book then neither reads nor writes sealed passwords.
class SealingKey {
public:
    /// The keychain item that holds the key.
    static inline const QString service = QStringLiteral("com.qn.Braxen");
    static inline const QString account = QStringLiteral("PasswordItems");
    /// Setting: when the keychain last failed to give the key (a prompt dismissed or left
    /// unanswered, a keyring that stays locked); removed once it gives the key again.
    static inline const QString failedAtKey = QStringLiteral("PasswordBookKeychainFailedAt");

    explicit SealingKey(std::shared_ptr<const platform::Keychain> keychain);
    ~SealingKey();

    enum class Need { Read, Write };
    /// The key; for a write it is made when the keychain holds none. A failed or empty answer
    /// is kept for a short while, so that every fetch does not ask (and prompt) again.
    std::optional<QByteArray> get(Need need);

private:
    std::shared_ptr<const platform::Keychain> m_keychain;
    std::mutex m_mutex;
    QByteArray m_key;
    std::optional<std::chrono::steady_clock::time_point> m_lastMiss;
};

} // namespace passwords
