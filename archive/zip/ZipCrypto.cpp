/*
 * Encrypts bytes with a keystream drawn from three 32-bit keys that advance on each plaintext
 * byte. The constructor runs the password through the keys, then the header and after it the
 * content pass through encrypt on the same object, in that order. A byte skipped or reordered
 * garbles what follows.
 */
#include "archive/zip/ZipCrypto.h"

#include <cerrno>
#include <sys/random.h>

namespace qnla::zip {
namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // For n = 128, seven shifts leave 1 and the eighth yields 0xEDB88320.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto kCrcTable = makeCrcTable();

inline std::uint32_t crcByte(std::uint32_t crc, std::uint8_t b) {
    return kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
}

} // namespace

ZipCrypto::ZipCrypto(std::string_view password) {
    for (char c : password)
        update(static_cast<std::uint8_t>(c));
}

// Each key feeds the next, so the order matters; encrypt repeats these steps on its locals and
// must change along with them.
void ZipCrypto::update(std::uint8_t plain) {
    m_key0 = crcByte(m_key0, plain);
    m_key1 = (m_key1 + (m_key0 & 0xFF)) * 134775813u + 1;
    m_key2 = crcByte(m_key2, static_cast<std::uint8_t>(m_key1 >> 24));
}

void ZipCrypto::encrypt(std::uint8_t* data, std::size_t size) {
    // The keys live in locals: the data's bytes may alias anything, so members would be
    // stored and reloaded at every byte.
    std::uint32_t key0 = m_key0;
    std::uint32_t key1 = m_key1;
    std::uint32_t key2 = m_key2;
    for (std::size_t i = 0; i < size; ++i) {
        // With key2 ending in 0x1234, t is 0x1236 and the keystream byte 0xB5.
        const std::uint32_t t = (key2 & 0xFFFF) | 2;
        // Saved before the overwrite, since the keys advance on plaintext, not ciphertext.
        const std::uint8_t plain = data[i];
        data[i] = plain ^ static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
        key0 = crcByte(key0, plain);
        key1 = (key1 + (key0 & 0xFF)) * 134775813u + 1;
        key2 = crcByte(key2, static_cast<std::uint8_t>(key1 >> 24));
    }
    m_key0 = key0;
    m_key1 = key1;
    m_key2 = key2;
}

std::optional<std::array<std::uint8_t, 12>> ZipCrypto::makeHeader(std::uint8_t checkByte) {
    std::array<std::uint8_t, 12> header{};
    if (!fillRandom(header.data(), 11))
        return std::nullopt;
    header[11] = checkByte;
    encrypt(header.data(), header.size());
    return header;
}

bool fillRandom(std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = getrandom(data + done, size - done, 0);
        // An interrupted call is retried, and a short one continues where it stopped.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace qnla::zip
