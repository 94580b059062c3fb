#pragma once

#include <QByteArray>
#include <optional>

/// Sealing of small secrets at rest with an authenticated cipher (XSalsa20-Poly1305): a sealed
/// value is its random nonce followed by the cipher text, so equal secrets never seal alike.
namespace platform::SecretBox {

/// Bytes of a key.
inline constexpr int keySize = 32;

/// A new random key.
QByteArray newKey();
/// The sealed form of `plain` under `key`; empty when the key has the wrong size.
QByteArray seal(const QByteArray& key, const QByteArray& plain);
/// The plain bytes, or none when `sealed` was not sealed under `key` or has been altered.
std::optional<QByteArray> open(const QByteArray& key, const QByteArray& sealed);
/// Overwrites the bytes of a secret that is no longer needed.
void wipe(QByteArray& secret);

} // namespace platform::SecretBox
