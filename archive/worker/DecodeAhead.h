#pragma once

#include "archive/read/Fd.h"
#include "archive/worker/Advance.h"

#include <archive.h>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace worker {

/// Where a decoder puts what it decodes.
class DecodedOutput {
public:
    virtual ~DecodedOutput() = default;
    /// An empty buffer to fill, reused from those the reader has finished with.
    virtual std::vector<char> buffer() = 0;
    /// Hands on decoded bytes, in order; false once the reader has gone, when decoding stops.
    virtual bool put(std::vector<char> chunk) = 0;
    /// How far into the archive's file decoding has read.
    virtual void reachedInput(std::uint64_t offset) = 0;
    /// Bytes decoded on another thread, to be handed on later: work that moves all the same.
    virtual void decoded(std::size_t bytes) = 0;
};

/// Reads the archive's file from its start in pieces for a decoder, marking how far it got.
class InputReader {
public:
    InputReader(int fd, DecodedOutput& out)
        : m_fd(fd)
        , m_out(out) {}
    /// Points `data` and `size` at the next piece, empty at the end; false when reading fails.
    template <typename Byte, typename Size>
    bool next(Byte*& data, Size& size) {
        const ssize_t n = ::pread(m_fd, m_buffer.data(), m_buffer.size(), off_t(m_position));
        if (n < 0)
            return false;
        m_eof = n == 0;
        m_position += std::uint64_t(n);
        m_out.reachedInput(m_position);
        data = reinterpret_cast<Byte*>(m_buffer.data());
        size = Size(n);
        return true;
    }
    bool eof() const { return m_eof; }
    std::uint64_t position() const { return m_position; }

private:
    int m_fd;
    DecodedOutput& m_out;
    std::vector<unsigned char> m_buffer = std::vector<unsigned char>(1u << 18);
    std::uint64_t m_position = 0;
    bool m_eof = false;
};

/// Decodes the compression layer of an archive (gzip, xz, bzip2 or zstd) on threads of its own,
/// ahead of libarchive, which reads the decoded bytes through its read callback and parses the archive
/// inside while the next bytes are decoded. At most a few chunks wait between the two, so memory
/// stays bounded whatever the size of the archive.
class DecodeAhead final : private DecodedOutput {
public:
    enum class Layer { Gzip, Xz, Bzip2, Zstd };

    /// The layer of the file, by its first bytes; none when it is not one of these.
    static std::optional<Layer> layerOf(int fd);
    /// Starts decoding `file`, marking in `advance` how far it has got.
    DecodeAhead(qnla::UniqueFd file, Layer layer, Advance& advance);
    ~DecodeAhead() override;
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    /// libarchive's read callback; `data` is the DecodeAhead.
    static la_ssize_t read(archive* a, void* data, const void** buffer);
    /// Decodes what the reader left unread (a tar stops at its end marker), so that the layer's
    /// last checksums are checked too. The error, empty when none.
    std::string drain();
    /// Bytes of the archive's file read so far.
    std::uint64_t consumed() const { return m_consumed; }
    /// The compression layers taken off (a zstd frame may hold another).
    int layers() const { return m_layers; }

private:
    std::vector<char> buffer() override;
    bool put(std::vector<char> chunk) override;
    void reachedInput(std::uint64_t offset) override;
    void decoded(std::size_t bytes) override { m_advance.decoded(bytes); }
    void finish(std::string error);

    Advance& m_advance;
    std::atomic<std::uint64_t> m_consumed{0};
    std::atomic<int> m_layers{1};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<char>> m_ready;
    std::vector<std::vector<char>> m_free;
    std::vector<char> m_current;
    bool m_done = false;
    bool m_cancelled = false;
    std::string m_error;
    // Last: it runs until the members above are no longer used.
    std::thread m_thread;
};

/// The decoders, run on DecodeAhead's thread; each returns its error, empty when none.
/// libarchive checks no gzip member's checksum, so damage inside an entry's data could pass
/// unseen: zlib decodes it here, checking each member's CRC-32 and length.
std::string decodeGzip(int fd, DecodedOutput& out);
std::string decodeXz(int fd, DecodedOutput& out, unsigned threads);
std::string decodeBzip2(int fd, DecodedOutput& out, unsigned threads);
/// Through libarchive's own filter, which `layers` learns the count of.
std::string decodeZstd(int fd, DecodedOutput& out, std::atomic<int>& layers);

} // namespace worker
