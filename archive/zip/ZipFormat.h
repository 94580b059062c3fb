#pragma once

// The byte layout of zip records: little-endian fields, signatures, record sizes, DOS times
// and extra fields. Plain functions over values, shared by the reader, the writer and their tests.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace qnla::zip {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t kDataDescriptorSignature = 0x08074b50;
// The first four bytes of a split set's first volume; the same value as a descriptor's.
inline constexpr std::uint32_t kSplitSignature = 0x08074b50;
inline constexpr std::uint32_t kEndSignature = 0x06054b50;
inline constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;

inline constexpr std::uint16_t kExtraZip64 = 0x0001;
inline constexpr std::uint16_t kExtraTimestamp = 0x5455;
inline constexpr std::uint16_t kExtraUnicodePath = 0x7075;

inline constexpr std::uint16_t kFlagEncrypted = 1u << 0;
inline constexpr std::uint16_t kFlagDataDescriptor = 1u << 3;
inline constexpr std::uint16_t kFlagUtf8 = 1u << 11;

inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;

// Made by Unix (3), format 6.3, so that readers take the external attributes as a mode.
inline constexpr std::uint16_t kVersionMadeBy = (3u << 8) | 63u;
inline constexpr std::uint16_t kVersionNeeded = 20;
inline constexpr std::uint16_t kVersionNeededZip64 = 45;

inline constexpr std::uint64_t kMax16 = 0xFFFF;
inline constexpr std::uint64_t kMax32 = 0xFFFFFFFF;

inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndSize = 22;
inline constexpr std::size_t kZip64EndSize = 56;
inline constexpr std::size_t kZip64LocatorSize = 20;

inline std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
inline std::uint64_t le64(const unsigned char* p) {
    return std::uint64_t(le32(p)) | (std::uint64_t(le32(p + 4)) << 32);
}

/// Appends little-endian fields to a byte string.
class ByteWriter {
public:
    explicit ByteWriter(std::string& out)
        : m_out(out) {}
    void u8(std::uint8_t v) { m_out.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v) {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void u64(std::uint64_t v) {
        u32(v & 0xFFFFFFFF);
        u32(v >> 32);
    }
    void bytes(std::string_view v) { m_out.append(v); }

private:
    std::string& m_out;
};

struct DosDateTime {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

/// The local wall-clock time of a Unix time in the two DOS fields, clamped to the years
/// 1980 to 2107 that they can hold.
DosDateTime dosDateTime(std::int64_t unixTime);

/// Whether a name needs the UTF-8 flag: it holds bytes above 127 and is valid UTF-8.
/// Names of other bytes are stored as they are, without the flag.
bool needsUtf8Flag(std::string_view name);

/// A Unix time as the 32-bit value of the extended timestamp field, clamped to what
/// readers take as a signed 32-bit number.
std::uint32_t timestamp32(std::int64_t unixTime);

} // namespace qnla::zip
