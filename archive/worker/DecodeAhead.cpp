/*
 * Decodes the outer compression of an archive on a thread of its own and serves the result to
 * libarchive through a read callback. Chunks go round in a circle: a decoder takes one from
 * buffer(), fills it and queues it with put(); read() lends it to libarchive and puts it on the
 * free list at the next call. One mutex and one condition variable serve both sides. The decoders
 * return an empty string on success, otherwise a message, which read() reports only after the
 * chunks queued before it.
 */
#include "archive/worker/DecodeAhead.h"

#include <algorithm>
#include <cstring>
#include <lzma.h>
#include <unistd.h>
#include <zlib.h>

namespace worker {

namespace {

// Decoded bytes move in chunks of this size, and no more than a few wait for the reader.
constexpr std::size_t chunkSize = 1u << 20;
// At 1 MiB a chunk this caps the queue at 8 MiB; the chunk lent to libarchive and those being
// filled come on top.
constexpr std::size_t chunksAhead = 8;
// liblzma gives each thread a whole block's output, so the threads of a multi-block stream are
// bounded by memory; beyond this it decodes with fewer, down to one.
constexpr std::uint64_t xzThreadMemory = 160u << 20;
// The most any single-threaded xz decoding may take, as libarchive allows.
constexpr std::uint64_t xzMemoryLimit = 1u << 30;

// hardware_concurrency() may return 0 when the count is unknown, and a bzip2 pool without threads
// would leave handOn() waiting forever.
unsigned decodeThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

// pread leaves the file position alone, which matters because decodeZstd has libarchive read from
// that position. Each test checks `n` first, so a failed read (-1) matches nothing.
std::optional<DecodeAhead::Layer> DecodeAhead::layerOf(int fd) {
    static constexpr unsigned char xz[] = {0xfd, '7', 'z', 'X', 'Z', 0};
    static constexpr unsigned char zstd[] = {0x28, 0xb5, 0x2f, 0xfd};
    static constexpr unsigned char firstBlock[] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
    static constexpr unsigned char emptyEnd[] = {0x17, 0x72, 0x45, 0x38, 0x50, 0x90};
    unsigned char head[10] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    // Gzip's two bytes also begin other archives by chance (an LHA header 0x1f bytes long whose
    // checksum is 0x8b), so its method (deflate) and its reserved flags, always clear, must match too.
    if (n >= 4 && head[0] == 0x1f && head[1] == 0x8b && head[2] == 8 && (head[3] & 0xe0) == 0)
        return Layer::Gzip;
    if (n >= 6 && std::memcmp(head, xz, sizeof xz) == 0)
        return Layer::Xz;
    if (n >= 4 && std::memcmp(head, zstd, sizeof zstd) == 0)
        return Layer::Zstd;
    // The level, then the mark of a first block or of the end of an empty stream.
    if (n == 10 && std::memcmp(head, "BZh", 3) == 0 && head[3] >= '1' && head[3] <= '9' &&
        (std::memcmp(head + 4, firstBlock, 6) == 0 || std::memcmp(head + 4, emptyEnd, 6) == 0))
        return Layer::Bzip2;
    return std::nullopt;
}

DecodeAhead::DecodeAhead(qnla::UniqueFd file, Layer layer, Advance& advance)
    : m_advance(advance) {
    // The closure owns the descriptor, so it stays open until the decoder has returned.
    m_thread = std::thread([this, file = std::move(file), layer] {
        std::string error;
        switch (layer) {
        case Layer::Gzip:
            error = decodeGzip(file.get(), *this);
            break;
        case Layer::Xz:
            error = decodeXz(file.get(), *this, decodeThreads());
            break;
        case Layer::Bzip2:
            error = decodeBzip2(file.get(), *this, decodeThreads());
            break;
        case Layer::Zstd:
            error = decodeZstd(file.get(), *this, m_layers);
            break;
        }
        finish(std::move(error));
    });
}

// A decoder notices the cancel at its next put(), so the join lasts until it gets there.
DecodeAhead::~DecodeAhead() {
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

std::vector<char> DecodeAhead::buffer() {
    std::lock_guard lock(m_mutex);
    if (m_free.empty())
        return {};
    std::vector<char> chunk = std::move(m_free.back());
    m_free.pop_back();
    // clear() keeps the capacity, which spares an allocation, but the size is now 0: the caller
    // must resize or append.
    chunk.clear();
    return chunk;
}

bool DecodeAhead::put(std::vector<char> chunk) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_cancelled || m_ready.size() < chunksAhead; });
    if (m_cancelled)
        return false;
    m_advance.decoded(chunk.size());
    // To libarchive a read of 0 bytes means the end of the data, so an empty chunk must not enter
    // the queue.
    if (!chunk.empty())
        m_ready.push_back(std::move(chunk));
    m_changed.notify_all();
    return true;
}

void DecodeAhead::reachedInput(std::uint64_t offset) {
    m_consumed = offset;
    m_advance.reachedInput(offset);
}

void DecodeAhead::finish(std::string error) {
    std::lock_guard lock(m_mutex);
    // A cancel that comes after the last put() still counts as stopped.
    if (error.empty() && m_cancelled)
        error = "stopped";
    m_error = std::move(error);
    m_done = true;
    m_changed.notify_all();
}

la_ssize_t DecodeAhead::read(archive* a, void* data, const void** buffer) {
    auto* self = static_cast<DecodeAhead*>(data);
    std::unique_lock lock(self->m_mutex);
    // libarchive may use the lent chunk until this call, so only now can it be recycled. The move
    // leaves m_current empty, so further calls at the end recycle nothing twice.
    if (!self->m_current.empty())
        self->m_free.push_back(std::move(self->m_current));
    // Notifying before the pop is enough: a put() blocked on 8 chunks can check again only once
    // this lock is released, and then finds 7.
    self->m_changed.notify_all();
    self->m_changed.wait(lock, [self] { return !self->m_ready.empty() || self->m_done; });
    if (self->m_ready.empty()) {
        if (!self->m_error.empty()) {
            archive_set_error(a, EIO, "%s", self->m_error.c_str());
            return -1;
        }
        return 0;
    }
    self->m_current = std::move(self->m_ready.front());
    self->m_ready.pop_front();
    *buffer = self->m_current.data();
    return la_ssize_t(self->m_current.size());
}

// Throws away the remaining output so that the decoder runs to its end, which brings out damage
// behind the last byte the reader wanted.
std::string DecodeAhead::drain() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (!m_ready.empty()) {
            m_free.push_back(std::move(m_ready.front()));
            m_ready.pop_front();
        }
        // Without this, a put() waiting for room and this loop waiting for a chunk would both
        // sleep on.
        m_changed.notify_all();
        if (m_done)
            return m_error;
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_done; });
    }
}

std::string decodeGzip(int fd, DecodedOutput& out) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return "no memory";
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, inflateEnd);
    InputReader input(fd, out);
    bool inMember = true;
    for (;;) {
        std::vector<char> chunk = out.buffer();
        chunk.resize(chunkSize);
        std::size_t filled = 0;
        std::string error;
        bool end = false;
        while (filled < chunk.size() && error.empty() && !end) {
            if (stream.avail_in == 0 && !input.eof()) {
                if (!input.next(stream.next_in, stream.avail_in))
                    return "cannot read the archive";
            }
            if (!inMember) {
                // Members may follow one another; anything else after them is ignored.
                if (stream.avail_in == 0 || stream.next_in[0] != 0x1f) {
                    end = true;
                    break;
                }
                // The reset keeps next_in and avail_in, so a member that starts in the middle of
                // the input buffer is read from there.
                inflateReset(&stream);
                inMember = true;
            }
            stream.next_out = reinterpret_cast<Bytef*>(chunk.data() + filled);
            stream.avail_out = unsigned(chunk.size() - filled);
            const int status = inflate(&stream, Z_NO_FLUSH);
            filled = chunk.size() - stream.avail_out;
            // Z_BUF_ERROR only says that no progress was possible. While input remains the loop
            // fetches more; with the file at its end and nothing buffered, the member is cut
            // short.
            if (status == Z_STREAM_END)
                inMember = false;
            else if (status != Z_OK && status != Z_BUF_ERROR)
                error = std::string("damaged gzip data: ") + (stream.msg ? stream.msg : "");
            else if (status == Z_BUF_ERROR && input.eof() && stream.avail_in == 0)
                error = "truncated gzip data";
        }
        chunk.resize(filled);
        // Bytes decoded before any damage go out first, so the reader gets them ahead of the
        // error.
        if (!out.put(std::move(chunk)))
            return "stopped";
        if (!error.empty() || end)
            return error;
    }
}

std::string decodeXz(int fd, DecodedOutput& out, unsigned threads) {
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_mt options{};
    // Streams may follow one another, as the xz tool writes and reads them.
    options.flags = LZMA_CONCATENATED;
    options.threads = threads;
    options.memlimit_threading = xzThreadMemory;
    options.memlimit_stop = xzMemoryLimit;
    if (lzma_stream_decoder_mt(&stream, &options) != LZMA_OK)
        return "no memory";
    std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&stream, lzma_end);
    InputReader input(fd, out);
    for (;;) {
        std::vector<char> chunk = out.buffer();
        chunk.resize(chunkSize);
        stream.next_out = reinterpret_cast<std::uint8_t*>(chunk.data());
        stream.avail_out = chunk.size();
        lzma_ret status = LZMA_OK;
        while (stream.avail_out > 0 && status == LZMA_OK) {
            if (stream.avail_in == 0 && !input.eof() && !input.next(stream.next_in, stream.avail_in))
                return "cannot read the archive";
            // With LZMA_CONCATENATED another stream could always follow, so liblzma reports
            // LZMA_STREAM_END only after LZMA_FINISH has told it that no input is left.
            status = lzma_code(&stream, input.eof() ? LZMA_FINISH : LZMA_RUN);
        }
        chunk.resize(chunk.size() - stream.avail_out);
        if (!out.put(std::move(chunk)))
            return "stopped";
        if (status == LZMA_STREAM_END)
            return {};
        // liblzma is called only with output room left, so a lack of progress here means missing
        // input.
        if (status == LZMA_BUF_ERROR)
            return "truncated xz data";
        if (status == LZMA_MEM_ERROR || status == LZMA_MEMLIMIT_ERROR)
            return "not enough memory for the xz data";
        if (status != LZMA_OK)
            return "damaged xz data";
    }
}

std::string decodeZstd(int fd, DecodedOutput& out, std::atomic<int>& layers) {
    std::unique_ptr<archive, int (*)(archive*)> a(archive_read_new(), archive_read_free);
    archive_read_support_filter_zstd(a.get());
    archive_read_support_format_raw(a.get());
    archive_entry* entry = nullptr;
    if (archive_read_open_fd(a.get(), fd, chunkSize) != ARCHIVE_OK ||
        archive_read_next_header(a.get(), &entry) != ARCHIVE_OK) {
        const char* text = archive_error_string(a.get());
        return text ? text : "damaged zstd data";
    }
    // The count includes libarchive's own bottom filter, which reads the file: one zstd layer
    // counts 2 and gives 1. It is stored before the first put(), so whoever has received a chunk
    // finds it set.
    layers = std::max(1, archive_filter_count(a.get()) - 1);
    std::vector<char> chunk = out.buffer();
    for (;;) {
        const void* data;
        size_t size;
        la_int64_t offset;
        const int r = archive_read_data_block(a.get(), &data, &size, &offset);
        // Filter -1 is the one nearest the file, so this is the number of compressed bytes read,
        // not of decoded ones.
        out.reachedInput(std::uint64_t(archive_filter_bytes(a.get(), -1)));
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK) {
            const char* text = archive_error_string(a.get());
            return text ? text : "damaged zstd data";
        }
        const char* bytes = static_cast<const char*>(data);
        while (size > 0) {
            // Blocks need not fit the chunks. With 900,000 bytes in the chunk, a block of 200,000
            // gives 148,576 to fill it, and the other 51,424 start the next.
            const std::size_t take = std::min(size, chunkSize - chunk.size());
            chunk.insert(chunk.end(), bytes, bytes + take);
            bytes += take;
            size -= take;
            if (chunk.size() == chunkSize) {
                if (!out.put(std::move(chunk)))
                    return "stopped";
                chunk = out.buffer();
            }
        }
    }
    // The last chunk is usually partly filled; when the data ended exactly on a chunk boundary it
    // is empty and put() drops it.
    if (!out.put(std::move(chunk)))
        return "stopped";
    return {};
}

} // namespace worker
