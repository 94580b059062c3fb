#include "app/Common/Passwords/QNCompressionPasswordStore.h"

#include "app/Common/Settings/QNDefaults.h"
#include "platform/core/Identifiers.h"
#include "platform/core/Keychain.h"

namespace {

const QString itemLabel = QStringLiteral("Braxen default compression password");

void removeLegacyValue() {
    if (QNDefaults::object(QNCompressionPasswordStore::legacyDefaultsKey).isValid())
        QNDefaults::set(QVariant(), QNCompressionPasswordStore::legacyDefaultsKey);
}

} // namespace

QNCompressionPasswordStore::QNCompressionPasswordStore()
    : QNCompressionPasswordStore(std::make_shared<const platform::Keychain>()) {}

QNCompressionPasswordStore::QNCompressionPasswordStore(std::shared_ptr<const platform::Keychain> keychain)
    : m_keychain(std::move(keychain)) {}

QString QNCompressionPasswordStore::load() const {
    const platform::Keychain::Lookup found = m_keychain->lookup(platform::Identifiers::application, account);
    if (found.status == platform::Keychain::Status::Found)
        return QString::fromUtf8(found.secret);

    const QVariant legacy = QNDefaults::object(legacyDefaultsKey);
    if (legacy.typeId() != QMetaType::QString)
        return QString();
    const QString password = legacy.toString();
    // A keychain that cannot be read (locked, say) may hold a newer password than the settings:
    // the old value is used for now, and neither is touched.
    if (found.status == platform::Keychain::Status::Failed)
        return password;
    // The settings' copy goes only once the keychain holds it, so a failed write loses nothing.
    if (password.isEmpty() ||
        m_keychain->store(platform::Identifiers::application, account, password.toUtf8(), itemLabel))
        removeLegacyValue();
    return password;
}

void QNCompressionPasswordStore::save(const QString& password) const {
    if (password.isEmpty()) {
        m_keychain->remove(platform::Identifiers::application, account);
        // Clearing wants no copy anywhere, so the settings' copy goes whatever the keychain did.
        removeLegacyValue();
        return;
    }
    if (m_keychain->store(platform::Identifiers::application, account, password.toUtf8(), itemLabel))
        removeLegacyValue();
}
