#include "archive/read/Protocol.h"

#include <cstring>

namespace qnla::protocol {

namespace {
void putLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}
std::uint64_t getLe(const char* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t(std::uint8_t(p[i])) << (8 * i);
    return value;
}
} // namespace

bool isKnownKind(std::uint8_t kind) {
    switch (Kind(kind)) {
    case Kind::Start:
    case Kind::Answer:
    case Kind::Progress:
    case Kind::Count:
    case Kind::EntryFailed:
    case Kind::Entry:
    case Kind::Done:
        return true;
    }
    return false;
}

std::string frame(Kind kind, std::string_view payload) {
    std::string out;
    out.reserve(5 + payload.size());
    out.push_back(char(kind));
    putLe(out, payload.size(), 4);
    out.append(payload);
    return out;
}

Writer& Writer::u8(std::uint8_t value) {
    m_bytes.push_back(char(value));
    return *this;
}
Writer& Writer::u32(std::uint32_t value) {
    putLe(m_bytes, value, 4);
    return *this;
}
Writer& Writer::u64(std::uint64_t value) {
    putLe(m_bytes, value, 8);
    return *this;
}
Writer& Writer::str(std::string_view value) {
    putLe(m_bytes, value.size(), 4);
    m_bytes.append(value);
    return *this;
}

bool Reader::take(std::size_t n) {
    if (!m_ok || m_bytes.size() - m_pos < n) {
        m_ok = false;
        return false;
    }
    return true;
}
std::uint8_t Reader::u8() {
    if (!take(1))
        return 0;
    return std::uint8_t(m_bytes[m_pos++]);
}
std::uint32_t Reader::u32() {
    if (!take(4))
        return 0;
    const auto value = std::uint32_t(getLe(m_bytes.data() + m_pos, 4));
    m_pos += 4;
    return value;
}
std::uint64_t Reader::u64() {
    if (!take(8))
        return 0;
    const auto value = getLe(m_bytes.data() + m_pos, 8);
    m_pos += 8;
    return value;
}
std::string Reader::str() {
    const std::uint32_t size = u32();
    if (!take(size))
        return {};
    std::string value(m_bytes.substr(m_pos, size));
    m_pos += size;
    return value;
}

void FrameReader::feed(std::string_view bytes) {
    if (m_broken)
        return;
    if (m_pos > 0 && m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    } else if (m_pos > (1u << 16)) {
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(bytes);
}

std::optional<Message> FrameReader::next() {
    if (m_broken || m_buffer.size() - m_pos < 5)
        return std::nullopt;
    const char* head = m_buffer.data() + m_pos;
    const auto kind = std::uint8_t(head[0]);
    const auto size = std::uint32_t(getLe(head + 1, 4));
    if (!isKnownKind(kind) || size > maxPayload) {
        m_broken = true;
        return std::nullopt;
    }
    if (m_buffer.size() - m_pos - 5 < size)
        return std::nullopt;
    Message message{Kind(kind), m_buffer.substr(m_pos + 5, size)};
    m_pos += 5 + size;
    return message;
}

} // namespace qnla::protocol
