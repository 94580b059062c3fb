#pragma once

// Deflates the pieces of a zip entry on one worker thread. A whole small file goes through
// libdeflate in one call; a large file is cut into chunks that zlib deflates apart, each
// primed with the 32 KiB before it and ended by a sync flush, so that the chunks laid end
// to end form one deflate stream.

#include <cstdint>
#include <memory>
#include <vector>

struct libdeflate_compressor;

namespace qnla::zip {

class ChunkCompressor {
public:
    /// level 1 to 9.
    explicit ChunkCompressor(int level);
    ~ChunkCompressor();
    ChunkCompressor(const ChunkCompressor&) = delete;
    ChunkCompressor& operator=(const ChunkCompressor&) = delete;

    /// One complete deflate stream of the data; empty when it would not be smaller.
    std::vector<std::uint8_t> compressWhole(const std::uint8_t* data, std::size_t size);

    /// One chunk of a longer stream. `dictionary` is the input just before the chunk (none
    /// for the first); the last chunk ends the stream, the others end on a byte boundary
    /// with no final block. False when zlib fails.
    bool compressChunk(const std::uint8_t* dictionary, std::size_t dictionarySize, const std::uint8_t* data,
                       std::size_t size, bool last, std::vector<std::uint8_t>& out);

private:
    struct ZStream;
    int m_level;
    libdeflate_compressor* m_whole = nullptr;
    std::unique_ptr<ZStream> m_stream;
};

/// The libdeflate level that stands for a zip level: its levels compress harder than
/// zlib's of the same number at a lower cost, so the same number keeps the size in line.
int libdeflateLevel(int zipLevel);

} // namespace qnla::zip
