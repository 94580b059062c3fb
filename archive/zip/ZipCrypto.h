#pragma once

// The traditional PKWARE stream cipher of zip entries. Weak by today's measure, but the
// one every reader opens with a password; each entry starts from fresh keys.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qnla::zip {

class ZipCrypto {
public:
    explicit ZipCrypto(std::string_view password);

    /// The twelve bytes that open an encrypted entry: eleven random ones and the check
    /// byte, encrypted. None when the system's random source fails.
    std::optional<std::array<std::uint8_t, 12>> makeHeader(std::uint8_t checkByte);

    /// Encrypts in place, carrying the state on to the next call.
    void encrypt(std::uint8_t* data, std::size_t size);

private:
    void update(std::uint8_t plain);

    std::uint32_t m_key0 = 0x12345678;
    std::uint32_t m_key1 = 0x23456789;
    std::uint32_t m_key2 = 0x34567890;
};

/// Fills a buffer from the kernel's random source, which blocks only before it is seeded.
bool fillRandom(std::uint8_t* data, std::size_t size);

} // namespace qnla::zip
