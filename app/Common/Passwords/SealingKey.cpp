/*
 * Gets the sealing key from memory, else from the keychain, and for a write makes and stores a new
 * one. Misses are remembered in memory to hold back further reads, and failures also in the
 * settings.
 */
#include "app/Common/Passwords/SealingKey.h"

#include "app/Common/Settings/QNDefaults.h"
#include "platform/core/SecretBox.h"

#include <QDateTime>

namespace passwords {
namespace {

// How long an unanswered or empty keychain is taken at its word before it is asked again.
constexpr std::chrono::seconds retryAfter{30};

void noteFailure() {
    QNDefaults::set(QDateTime::currentDateTimeUtc(), SealingKey::failedAtKey);
}

void noteSuccess() {
    // Looks first, so that an ordinary success costs no write to the settings.
    if (QNDefaults::object(SealingKey::failedAtKey).isValid())
        QNDefaults::set(QVariant(), SealingKey::failedAtKey);
}

} // namespace

SealingKey::SealingKey(std::shared_ptr<const platform::Keychain> keychain)
    : m_keychain(std::move(keychain)) {}

SealingKey::~SealingKey() {
    platform::SecretBox::wipe(m_key);
}

std::optional<QByteArray> SealingKey::get(Need need) {
    // Held through the keychain call, so that a second caller waits for the first answer.
    std::lock_guard lock(m_mutex);
    if (!m_key.isEmpty())
        return m_key;
    const auto now = std::chrono::steady_clock::now();
    // Only reads keep the pause: after a miss at 10 s, a read at 25 s gets none and one at 40 s
    // asks again.
    if (need == Need::Read && m_lastMiss && now - *m_lastMiss < retryAfter)
        return std::nullopt;

    platform::Keychain::Lookup found = m_keychain->lookup(service, account);
    if (found.status == platform::Keychain::Status::Found) {
        QByteArray key = QByteArray::fromBase64(found.secret);
        platform::SecretBox::wipe(found.secret);
        if (key.size() == platform::SecretBox::keySize) {
            m_key = key;
            noteSuccess();
            return m_key;
        }
        // An item of the wrong form is not ours to replace.
        m_lastMiss = now;
        return std::nullopt;
    }
    // Past here the keychain holds no item and a write needs one.
    if (found.status == platform::Keychain::Status::Failed || need == Need::Read) {
        if (found.status == platform::Keychain::Status::Failed)
            noteFailure();
        m_lastMiss = now;
        return std::nullopt;
    }
    QByteArray key = platform::SecretBox::newKey();
    QByteArray encoded = key.toBase64();
    const bool stored = m_keychain->store(service, account, encoded, QStringLiteral("Braxen password book"));
    platform::SecretBox::wipe(encoded);
    // A key that was not stored is never handed out: what it sealed could not be opened in a later
    // run.
    if (!stored) {
        noteFailure();
        m_lastMiss = now;
        return std::nullopt;
    }
    m_key = key;
    noteSuccess();
    return m_key;
}

} // namespace passwords
