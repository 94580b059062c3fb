// Parallel bzip2 decoding. A bzip2 stream is a run of blocks, each compressed on its own and
// marked by a 48-bit pattern at any bit position. The blocks are found by that mark, and each is
// decoded on a thread of its own by libbz2, wrapped as a stream of one block; libbz2 checks its
// CRC, and the stream's combined CRC is checked here. A mark can also occur inside compressed
// data by chance; a block that then fails to decode, like real damage, sends the whole file to
// libbz2 in one piece, which decodes past a false mark and reports real damage where it is.
#include "archive/worker/DecodeAhead.h"

#include <bzlib.h>
#include <cstring>
#include <deque>
#include <optional>
#include <unistd.h>

namespace worker {

namespace {

constexpr std::uint64_t blockMark = 0x314159265359ull;
constexpr std::uint64_t endMark = 0x177245385090ull;
constexpr std::uint64_t mask48 = (1ull << 48) - 1;
// No block of a sound stream comes near this size compressed (900 kB of symbols of at most 20
// bits); a longer stretch without a mark is damage.
constexpr std::uint64_t maxPieceBits = std::uint64_t(4) << 23;
// A block's output is held until its turn up to this size; a larger one (long runs of one byte
// expand up to fifty-fold) is decoded again at its turn, straight to the reader.
constexpr std::size_t maxHeldOutput = 4u << 20;
constexpr std::size_t outputStep = 1u << 20;

std::uint32_t rotateLeft(std::uint32_t value) {
    return (value << 1) | (value >> 31);
}

/// Reads `count` (at most 32) bits at a bit position of the file, most significant first.
std::optional<std::uint32_t> readBits(int fd, std::uint64_t bit, int count) {
    unsigned char bytes[5] = {};
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, off_t(bit / 8));
    if (n < ssize_t((bit % 8 + std::uint64_t(count) + 7) / 8))
        return std::nullopt;
    std::uint64_t value = 0;
    for (unsigned char byte : bytes)
        value = (value << 8) | byte;
    return std::uint32_t((value >> (40 - bit % 8 - std::uint64_t(count))) & ((1ull << count) - 1));
}

struct Mark {
    std::uint64_t bit;
    bool end;
};

/// Walks the file once, finding the block and end marks in order.
class MarkScanner {
public:
    MarkScanner(int fd, DecodedOutput& out)
        : m_fd(fd)
        , m_out(out) {}

    /// The next mark that starts at or after `from`; none at the end of the file.
    std::optional<Mark> next(std::uint64_t from) {
        for (;;) {
            // The window over the last 48 bits ends, for shift k, k bits before the byte's end.
            while (m_shift >= 0) {
                const int k = m_shift--;
                const std::uint64_t endBit = m_byteIndex * 8 + 8 - std::uint64_t(k);
                if (endBit < 48 || endBit - 48 < from)
                    continue;
                const std::uint64_t window = (m_register >> k) & mask48;
                if (window == blockMark || window == endMark)
                    return Mark{endBit - 48, window == endMark};
            }
            if (m_position == m_size && !fill())
                return std::nullopt;
            ++m_byteIndex;
            m_register = (m_register << 8) | static_cast<unsigned char>(m_buffer[m_position++]);
            m_shift = 7;
        }
    }

private:
    bool fill() {
        m_buffer.resize(1u << 20);
        const ssize_t n = ::pread(m_fd, m_buffer.data(), m_buffer.size(), off_t(m_fileOffset));
        if (n <= 0)
            return false;
        m_fileOffset += std::uint64_t(n);
        m_out.reachedInput(m_fileOffset);
        m_size = std::size_t(n);
        m_position = 0;
        return true;
    }

    int m_fd;
    DecodedOutput& m_out;
    std::vector<char> m_buffer;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
    std::uint64_t m_fileOffset = 0;
    // The byte last shifted in; the first one read is byte 0.
    std::uint64_t m_byteIndex = std::uint64_t(-1);
    std::uint64_t m_register = 0;
    int m_shift = -1;
};

/// One block: the bits from its mark to the next mark.
struct Piece {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint32_t crc = 0;
    char level = '9';
    enum class State { Waiting, Done, Oversize, Failed } state = State::Waiting;
    std::vector<std::vector<char>> output;
};

// Decodes one block as a stream of its own, handing its output to `take` chunk by chunk (false
// stops).
template <typename Take>
bool decodePiece(int fd, const Piece& piece, DecodedOutput& out, Take&& take) {
    const std::uint64_t firstByte = piece.start / 8;
    const std::size_t byteCount = std::size_t((piece.end + 7) / 8 - firstByte);
    const unsigned shift = unsigned(piece.start % 8);
    const std::uint64_t bits = piece.end - piece.start;
    // "BZh" and the level, the block's bits moved to a byte boundary, then the end mark and the
    // combined CRC of a one-block stream, which is the block's own.
    std::vector<unsigned char> stream(4 + byteCount + 11, 0);
    std::memcpy(stream.data(), "BZh", 3);
    stream[3] = static_cast<unsigned char>(piece.level);
    if (::pread(fd, stream.data() + 4, byteCount, off_t(firstByte)) != ssize_t(byteCount))
        return false;
    const std::size_t blockBytes = std::size_t((bits + 7) / 8);
    // In place: each byte takes bits from itself and the next, which is not yet moved.
    if (shift)
        for (std::size_t i = 4; i < 4 + blockBytes; ++i)
            stream[i] = static_cast<unsigned char>((stream[i] << shift) | (stream[i + 1] >> (8 - shift)));
    std::fill(stream.begin() + std::ptrdiff_t(4 + blockBytes), stream.end(), 0);
    if (bits % 8)
        stream[4 + blockBytes - 1] &= static_cast<unsigned char>(0xff << (8 - bits % 8));
    std::uint64_t bit = 32 + bits;
    auto put = [&](std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i, ++bit)
            if ((value >> i) & 1)
                stream[bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
    };
    put(endMark, 48);
    put(piece.crc, 32);

    bz_stream bz{};
    if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK)
        return false;
    bz.next_in = reinterpret_cast<char*>(stream.data());
    bz.avail_in = unsigned((bit + 7) / 8);
    int status = BZ_OK;
    while (status == BZ_OK) {
        std::vector<char> chunk = out.buffer();
        chunk.resize(outputStep);
        bz.next_out = chunk.data();
        bz.avail_out = unsigned(chunk.size());
        status = BZ2_bzDecompress(&bz);
        chunk.resize(chunk.size() - bz.avail_out);
        if (status == BZ_OK && bz.avail_in == 0 && !chunk.empty() && bz.avail_out > 0)
            status = BZ_UNEXPECTED_EOF;
        if ((status == BZ_OK || status == BZ_STREAM_END) && !chunk.empty() && !take(std::move(chunk))) {
            status = BZ_MEM_ERROR;
            break;
        }
        if (status == BZ_OK && bz.avail_in == 0 && bz.avail_out > 0)
            break;
    }
    BZ2_bzDecompressEnd(&bz);
    return status == BZ_STREAM_END;
}

// libbz2 over the whole file, stream after stream; the first `skip` bytes of output were already
// handed on.
std::string decodeInOnePiece(int fd, DecodedOutput& out, std::uint64_t skip) {
    InputReader input(fd, out);
    bz_stream bz{};
    if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK)
        return "no memory";
    std::unique_ptr<bz_stream, void (*)(bz_stream*)> guard(&bz, [](bz_stream* s) { BZ2_bzDecompressEnd(s); });
    for (;;) {
        std::vector<char> chunk = out.buffer();
        chunk.resize(outputStep);
        bz.next_out = chunk.data();
        bz.avail_out = unsigned(chunk.size());
        int status = BZ_OK;
        while (bz.avail_out > 0 && status == BZ_OK) {
            if (bz.avail_in == 0 && !input.eof() && !input.next(bz.next_in, bz.avail_in))
                return "cannot read the archive";
            if (bz.avail_in == 0 && input.eof())
                return "truncated bzip2 data";
            status = BZ2_bzDecompress(&bz);
        }
        std::size_t got = chunk.size() - bz.avail_out;
        const std::size_t dropped = std::size_t(std::min<std::uint64_t>(skip, got));
        chunk.erase(chunk.begin(), chunk.begin() + std::ptrdiff_t(dropped));
        skip -= dropped;
        if (!out.put(std::move(chunk)))
            return "stopped";
        if (status == BZ_STREAM_END) {
            // Another stream may follow, as parallel compressors write them; anything else
            // after the end is ignored.
            char head[4] = {};
            const std::uint64_t next = input.position() - bz.avail_in;
            if (::pread(fd, head, 4, off_t(next)) != 4 || std::memcmp(head, "BZh", 3) != 0 || head[3] < '1' ||
                head[3] > '9')
                return {};
            BZ2_bzDecompressEnd(&bz);
            const unsigned left = bz.avail_in;
            char* rest = bz.next_in;
            bz = bz_stream{};
            if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK)
                return "no memory";
            bz.next_in = rest;
            bz.avail_in = left;
        } else if (status != BZ_OK) {
            return "damaged bzip2 data";
        }
    }
}

/// Decodes the pieces on a pool of threads, handing them on in order.
class PieceDecoder {
public:
    PieceDecoder(int fd, DecodedOutput& out, unsigned threads)
        : m_fd(fd)
        , m_out(out)
        , m_window(threads + 4) {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { work(); });
    }
    ~PieceDecoder() { stop(); }

    /// Queues a piece, handing on finished ones while the window is full. False when a piece
    /// failed or the reader has gone.
    bool add(Piece piece) {
        {
            std::lock_guard lock(m_mutex);
            m_pieces.push_back(std::move(piece));
            m_waiting.push_back(&m_pieces.back());
        }
        m_changed.notify_all();
        return handOn(m_window);
    }
    /// Hands on every piece; false as for add.
    bool finish() { return handOn(1); }
    bool readerGone() const { return m_gone; }
    std::uint64_t handedOn() const { return m_handedOn; }

    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        for (auto& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

private:
    void work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stopped || !m_waiting.empty(); });
            if (m_stopped)
                return;
            Piece* piece = m_waiting.front();
            m_waiting.pop_front();
            lock.unlock();
            std::vector<std::vector<char>> output;
            std::size_t held = 0;
            bool oversize = false;
            const bool ok = decodePiece(m_fd, *piece, m_out, [&](std::vector<char> chunk) {
                m_out.decoded(chunk.size());
                held += chunk.size();
                if (held > maxHeldOutput)
                    return oversize = true, false;
                output.push_back(std::move(chunk));
                return true;
            });
            lock.lock();
            piece->output = std::move(output);
            piece->state = ok ? Piece::State::Done : oversize ? Piece::State::Oversize : Piece::State::Failed;
            m_changed.notify_all();
        }
    }

    // Hands on pieces in order until fewer than `limit` are left.
    bool handOn(std::size_t limit) {
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(m_mutex);
                if (m_pieces.size() < limit)
                    return true;
                m_changed.wait(lock, [this] { return m_pieces.front().state != Piece::State::Waiting; });
                piece = std::move(m_pieces.front());
                m_pieces.pop_front();
            }
            const auto handOnChunk = [this](std::vector<char> chunk) {
                m_handedOn += chunk.size();
                m_gone = !m_out.put(std::move(chunk));
                return !m_gone;
            };
            bool ok = piece.state == Piece::State::Done;
            for (std::size_t i = 0; ok && i < piece.output.size(); ++i)
                ok = handOnChunk(std::move(piece.output[i]));
            if (piece.state == Piece::State::Oversize)
                ok = decodePiece(m_fd, piece, m_out, handOnChunk);
            if (!ok)
                return false;
        }
    }

    int m_fd;
    DecodedOutput& m_out;
    std::size_t m_window;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_pieces;
    std::deque<Piece*> m_waiting;
    bool m_stopped = false;
    bool m_gone = false;
    std::uint64_t m_handedOn = 0;
    std::vector<std::thread> m_threads;
};

// Finds the blocks of every stream and queues them; false when the file is not as a sound one
// is, or a block fails, or the reader has gone.
bool decodeInPieces(int fd, MarkScanner& scanner, PieceDecoder& pieces) {
    std::uint64_t streamByte = 0;
    for (;;) {
        char head[4] = {};
        if (::pread(fd, head, 4, off_t(streamByte)) != 4 || std::memcmp(head, "BZh", 3) != 0 ||
            head[3] < '1' || head[3] > '9')
            return streamByte > 0 && pieces.finish();
        std::uint32_t combined = 0;
        std::optional<Mark> mark = scanner.next(streamByte * 8 + 32);
        if (!mark || mark->bit != streamByte * 8 + 32)
            return false;
        for (;;) {
            if (mark->end) {
                const auto stored = readBits(fd, mark->bit + 48, 32);
                if (!stored || *stored != combined)
                    return false;
                break;
            }
            const auto crc = readBits(fd, mark->bit + 48, 32);
            if (!crc)
                return false;
            const std::uint32_t after = rotateLeft(combined) ^ *crc;
            // An end mark whose CRC is not the stream's is one that the data holds by chance.
            std::optional<Mark> next = scanner.next(mark->bit + 80);
            while (next && next->end &&
                   readBits(fd, next->bit + 48, 32) != std::optional<std::uint32_t>(after))
                next = scanner.next(next->bit + 48);
            if (!next || next->bit - mark->bit > maxPieceBits)
                return false;
            Piece piece;
            piece.start = mark->bit;
            piece.end = next->bit;
            piece.crc = *crc;
            piece.level = head[3];
            if (!pieces.add(std::move(piece)))
                return false;
            combined = after;
            mark = next;
        }
        streamByte = (mark->bit + 80 + 7) / 8;
    }
}

} // namespace

std::string decodeBzip2(int fd, DecodedOutput& out, unsigned threads) {
    std::uint64_t handedOn = 0;
    {
        MarkScanner scanner(fd, out);
        PieceDecoder pieces(fd, out, threads);
        if (decodeInPieces(fd, scanner, pieces))
            return {};
        pieces.stop();
        if (pieces.readerGone())
            return "stopped";
        handedOn = pieces.handedOn();
    }
    return decodeInOnePiece(fd, out, handedOn);
}

} // namespace worker
