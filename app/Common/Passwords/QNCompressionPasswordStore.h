#pragma once

#include <QString>
#include <memory>

namespace platform {
class Keychain;
}

/// The default compression password, the one setting that is a secret: kept in the user's
/// keychain (service: the application's identifier, account "CompressionPassword", the text as
/// UTF-8), never in the plain settings. A value that an earlier version left in the settings
/// under "CompressionPassword" is still read, and moved into the keychain.
///
/// Calls may wait for the keychain (an unlock prompt, at most its timeout). The password is
/// never logged or printed.
class QNCompressionPasswordStore {
public:
    /// Over the user's keychain.
    QNCompressionPasswordStore();
    explicit QNCompressionPasswordStore(std::shared_ptr<const platform::Keychain> keychain);

    /// The password; the empty string when there is none or the keychain cannot be read.
    QString load() const;
    /// Makes the text the default compression password; the empty text removes it. A write
    /// the keychain refuses changes nothing.
    void save(const QString& password) const;

    static inline const QString account = QStringLiteral("CompressionPassword");
    static inline const QString legacyDefaultsKey = QStringLiteral("CompressionPassword");

private:
    std::shared_ptr<const platform::Keychain> m_keychain;
};
