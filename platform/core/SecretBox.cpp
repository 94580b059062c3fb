/*
 * Wraps the secretbox calls of libsodium so that keys and sealed values travel as QByteArrays. A
 * key from newKey goes into seal and later into open, and each of them first makes sure that the
 * library is initialised. newKey and seal report failure as an empty array, which a real result
 * cannot be, since even an empty secret seals to a nonce and a tag.
 */
#include "platform/core/SecretBox.h"

#include <sodium.h>

namespace platform::SecretBox {
namespace {

bool ready() {
    // sodium_init is safe to call again and from several threads.
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

// The header states the key size as its own number and does without sodium.h; this keeps the two
// equal.
static_assert(keySize == crypto_secretbox_KEYBYTES);

} // namespace

QByteArray newKey() {
    if (!ready())
        return {};
    QByteArray key(keySize, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

QByteArray seal(const QByteArray& key, const QByteArray& plain) {
    if (!ready() || key.size() != keySize)
        return {};
    // The nonce takes 24 bytes and the tag 16, so 5 plain bytes seal to 45.
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), size_t(plain.size()),
                          nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    return sealed;
}

std::optional<QByteArray> open(const QByteArray& key, const QByteArray& sealed) {
    constexpr int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (!ready() || key.size() != keySize || sealed.size() < overhead)
        return std::nullopt;
    QByteArray plain(sealed.size() - overhead, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    // The tag is verified before the plain bytes are accepted. A sealed empty secret opens to an
    // empty array, not to none.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    return plain;
}

void wipe(QByteArray& secret) {
    // With shared bytes, data() would detach and the overwrite would hit a fresh copy, so here the
    // reference is just dropped.
    if (!secret.isEmpty() && !secret.isDetached()) {
        secret.clear();
        return;
    }
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()));
    secret.clear();
}

} // namespace platform::SecretBox
