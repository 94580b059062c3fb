#include "archive/zip/ZipCrypto.h"

#include <cerrno>
#include <sys/random.h>

namespace qnla::zip {
namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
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

void ZipCrypto::update(std::uint8_t plain) {
    m_key0 = crcByte(m_key0, plain);
    m_key1 = (m_key1 + (m_key0 & 0xFF)) * 134775813u + 1;
    m_key2 = crcByte(m_key2, static_cast<std::uint8_t>(m_key1 >> 24));
}

std::uint8_t ZipCrypto::keyStream() const {
    const std::uint32_t t = (m_key2 & 0xFFFF) | 2;
    return static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
}

void ZipCrypto::encrypt(std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t plain = data[i];
        data[i] = plain ^ keyStream();
        update(plain);
    }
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
