#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The messages between the library and its worker process. A frame is one kind byte, a
/// 32-bit little-endian payload length and the payload; payload fields are fixed-width
/// little-endian integers and length-prefixed byte strings.
namespace qnla::protocol {

enum class Kind : std::uint8_t {
    // Library to worker.
    Start = 'S',  ///< u8 has password, str password, u32 n, n × str selected entry paths
    Answer = 'K', ///< u8 go on after a damaged entry
    // Worker to library.
    Progress = 'P',    ///< u64 done, u64 total
    Count = 'C',       ///< u32 items written, u32 items in the archive (0: not known yet)
    EntryFailed = 'E', ///< str entry path, str reason; the worker waits for an Answer
    Entry = 'L',       ///< str path, u64 size, u8 type (EntryType), i64 mtime
    Done = 'D',        ///< u8 Outcome, u8 a password was used, str message
};

enum class EntryType : std::uint8_t { File = 0, Directory = 1, Symlink = 2 };

enum class Outcome : std::uint8_t {
    Ok = 0,
    Failed = 1,
    Unsupported = 2,
    NeedPassword = 3,  ///< encrypted and no password given
    WrongPassword = 4, ///< the given password does not decrypt it
    MissingVolume = 5, ///< the data ends where another volume should follow
    FailedKept = 6,    ///< damaged entries were skipped on request; the sound ones are written
};

/// Frames larger than this are refused: no honest message comes near it.
constexpr std::uint32_t maxPayload = 1u << 20;

std::string frame(Kind kind, std::string_view payload);

/// Builds a payload.
class Writer {
public:
    Writer& u8(std::uint8_t value);
    Writer& u32(std::uint32_t value);
    Writer& u64(std::uint64_t value);
    Writer& str(std::string_view value);
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

/// Reads a payload; any read past its end marks the reader failed and yields zero or "".
class Reader {
public:
    explicit Reader(std::string_view bytes)
        : m_bytes(bytes) {}
    std::uint8_t u8();
    std::uint32_t u32();
    std::uint64_t u64();
    std::string str();
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    bool take(std::size_t n);
    std::string_view m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

struct Message {
    Kind kind;
    std::string payload;
};

/// Cuts a byte stream into frames. Once it meets an unknown kind or an oversized frame it is
/// broken for good: the peer is not trusted to resynchronise.
class FrameReader {
public:
    void feed(std::string_view bytes);
    std::optional<Message> next();
    bool broken() const { return m_broken; }

private:
    std::string m_buffer;
    std::size_t m_pos = 0;
    bool m_broken = false;
};

bool isKnownKind(std::uint8_t kind);

} // namespace qnla::protocol
