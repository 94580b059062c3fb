/*
 * Deflates whole buffers with libdeflate and pieces of longer streams with zlib. Both compressors
 * are created on first use and kept for later calls, so an object must not be used by two threads
 * at once.
 */
#include "archive/zip/ChunkCompressor.h"

#include <algorithm>
#include <libdeflate.h>
#include <zlib.h>

namespace qnla::zip {

// deflateEnd runs only if deflateInit2 succeeded, which is what ready records.
struct ChunkCompressor::ZStream {
    z_stream s{};
    bool ready = false;
    ~ZStream() {
        if (ready)
            deflateEnd(&s);
    }
};

int libdeflateLevel(int zipLevel) {
    return std::clamp(zipLevel, 1, 9);
}

ChunkCompressor::ChunkCompressor(int level)
    : m_level(std::clamp(level, 1, 9))
    , m_stream(new ZStream) {}

ChunkCompressor::~ChunkCompressor() {
    if (m_whole)
        libdeflate_free_compressor(m_whole);
}

std::vector<std::uint8_t> ChunkCompressor::compressWhole(const std::uint8_t* data, std::size_t size) {
    if (!m_whole)
        m_whole = libdeflate_alloc_compressor(libdeflateLevel(m_level));
    // An empty result also stands for a missing compressor, so callers need only one fallback.
    if (!m_whole || size == 0)
        return {};
    // Only a result smaller than the data is of use; stored is better otherwise.
    std::vector<std::uint8_t> out(size);
    // The output has just the room of the input; libdeflate returns 0 when the result does not
    // fit.
    const std::size_t n = libdeflate_deflate_compress(m_whole, data, size, out.data(), out.size());
    if (n == 0 || n >= size)
        return {};
    out.resize(n);
    return out;
}

bool ChunkCompressor::compressChunk(const std::uint8_t* dictionary, std::size_t dictionarySize,
                                    const std::uint8_t* data, std::size_t size, bool last,
                                    std::vector<std::uint8_t>& out) {
    z_stream& s = m_stream->s;
    if (!m_stream->ready) {
        if (deflateInit2(&s, m_level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        m_stream->ready = true;
    } else if (deflateReset(&s) != Z_OK) {
        return false;
    }
    // Must follow the reset, which would discard the dictionary.
    if (dictionarySize > 0 && deflateSetDictionary(&s, dictionary, static_cast<uInt>(dictionarySize)) != Z_OK)
        return false;
    out.resize(deflateBound(&s, static_cast<uLong>(size)) + 64);
    s.next_in = const_cast<Bytef*>(data);
    s.avail_in = static_cast<uInt>(size);
    std::size_t produced = 0;
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        s.next_out = out.data() + produced;
        s.avail_out = static_cast<uInt>(out.size() - produced);
        const int ret = deflate(&s, flush);
        produced = out.size() - s.avail_out;
        if (ret == Z_STREAM_ERROR)
            return false;
        // A sync flush is complete only if output space is left over. If the buffer is exactly
        // full, it is doubled and deflate called again; a Z_BUF_ERROR from that call, with nothing
        // left to write, is no failure.
        if (last ? ret == Z_STREAM_END : (s.avail_in == 0 && s.avail_out > 0))
            break;
        if (s.avail_out == 0)
            out.resize(out.size() * 2);
    }
    out.resize(produced);
    return true;
}

} // namespace qnla::zip
