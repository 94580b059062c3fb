/*
 * Walks the header chain of a RAR 5 archive without unpacking anything, reading all volumes
 * through one VolumeSource as a single run of bytes. walkRar5 loads each header whole, compares
 * its CRC before acting on its type and fields, then jumps over the data area to the next one.
 * File headers fill Rar5Files, and the end header either finishes the walk or moves it to the next
 * volume. Entries gathered before a failure stay in Rar5Files, so only the returned Rar5Walk tells
 * whether they are complete.
 */
#include "archive/read/RarHeaders.h"

#include <cstring>
#include <vector>
#include <zlib.h>

namespace qnla {

namespace {

// The literal holds a zero of its own before the terminator, so the array has nine bytes; the size
// is given separately because strlen would stop at seven.
constexpr char signature[] = "Rar!\x1a\x07\x01\x00";
constexpr std::size_t signatureSize = 8;

// A variable-length integer: seven bits a byte, the high bit saying that more follow.
bool vint(const std::vector<unsigned char>& bytes, std::size_t& pos, std::uint64_t& value) {
    value = 0;
    // Bytes 0x96 0x01 give 0x16 | 1 << 7, which is 150. It fails when the bytes run out or a tenth
    // one still has its high bit set.
    for (int shift = 0; shift < 64 && pos < bytes.size(); shift += 7) {
        const unsigned char byte = bytes[pos++];
        value |= std::uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

bool hasSignature(const VolumeSource& source, std::uint64_t offset) {
    char head[signatureSize];
    return source.read(offset, head, signatureSize) == static_cast<long long>(signatureSize) &&
           std::memcmp(head, signature, signatureSize) == 0;
}

} // namespace

Rar5Walk walkRar5(const VolumeSource& source, Rar5Files& files) {
    std::uint64_t pos = 0;
    std::size_t volume = 0;
    if (!hasSignature(source, 0))
        return Rar5Walk::Unknown;
    pos = signatureSize;
    for (;;) {
        // CRC32, then the header's size as a vint of at most three bytes (2 MB at most).
        unsigned char start[7];
        const long long got = source.read(pos, start, sizeof start);
        if (got < 5)
            return Rar5Walk::Damaged;
        std::vector<unsigned char> sizeBytes(start + 4, start + got);
        std::size_t sizeLength = 0;
        std::uint64_t headerSize = 0;
        if (!vint(sizeBytes, sizeLength, headerSize) || headerSize == 0 || headerSize > (2u << 20))
            return Rar5Walk::Damaged;
        // The CRC covers the size field as well, so the buffer starts there: a size of 50 takes
        // one byte and makes a buffer of 51.
        std::vector<unsigned char> header(sizeLength + headerSize);
        if (source.read(pos + 4, header.data(), header.size()) != static_cast<long long>(header.size()))
            return Rar5Walk::Damaged;
        std::uint32_t crc = std::uint32_t(start[0]) | std::uint32_t(start[1]) << 8 |
                            std::uint32_t(start[2]) << 16 | std::uint32_t(start[3]) << 24;
        if (std::uint32_t(crc32(0, header.data(), unsigned(header.size()))) != crc)
            return Rar5Walk::Damaged;
        std::size_t at = sizeLength;
        std::uint64_t type = 0, flags = 0, extraSize = 0, dataSize = 0;
        if (!vint(header, at, type) || !vint(header, at, flags) ||
            ((flags & 1) && !vint(header, at, extraSize)) || ((flags & 2) && !vint(header, at, dataSize)))
            return Rar5Walk::Damaged;
        const std::uint64_t next = pos + 4 + header.size() + dataSize;
        if (next > source.size())
            return Rar5Walk::Damaged;
        if (type == 4)
            return Rar5Walk::Unknown; // encrypted headers
        if (type == 2) {
            std::uint64_t fileFlags = 0, unpacked = 0, attributes = 0, method = 0, host = 0, nameLength = 0;
            if (!vint(header, at, fileFlags) || !vint(header, at, unpacked) || !vint(header, at, attributes))
                return Rar5Walk::Damaged;
            // Steps over a four-byte field. If that passes the header's end, the next check or
            // vint call refuses it.
            if (fileFlags & 2)
                at += 4;
            std::optional<std::uint32_t> dataCrc;
            if (fileFlags & 4) {
                if (at + 4 > header.size())
                    return Rar5Walk::Damaged;
                dataCrc = std::uint32_t(header[at]) | std::uint32_t(header[at + 1]) << 8 |
                          std::uint32_t(header[at + 2]) << 16 | std::uint32_t(header[at + 3]) << 24;
                at += 4;
            }
            if (!vint(header, at, method) || !vint(header, at, host) || !vint(header, at, nameLength) ||
                at + nameLength > header.size())
                return Rar5Walk::Damaged;
            const std::string name(reinterpret_cast<const char*>(header.data() + at),
                                   std::size_t(nameLength));
            // A file split over volumes counts once, at its last part, whose checksum is the whole file's.
            if (!(flags & 0x10)) {
                ++files.count;
                // A directory (file flag 1) is counted but gets no checksum; a repeated name keeps
                // the last one.
                if (dataCrc && !(fileFlags & 1))
                    files.checksums[name] = *dataCrc;
            }
        }
        pos = next;
        if (type == 5) {
            std::uint64_t endFlags = 0;
            vint(header, at, endFlags);
            if (!(endFlags & 1))
                return Rar5Walk::Read;
            // More volumes follow, each beginning with the signature.
            if (++volume >= source.fileCount())
                return Rar5Walk::MissingVolume;
            // Jumps to the volume's own start instead of going on from the end header, so bytes
            // trailing that header are passed over.
            pos = source.fileStart(volume);
            if (!hasSignature(source, pos))
                return Rar5Walk::Damaged;
            pos += signatureSize;
        }
    }
}

} // namespace qnla
