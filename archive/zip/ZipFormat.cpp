#include "archive/zip/ZipFormat.h"

#include <algorithm>

namespace qnla::zip {

DosDateTime dosDateTime(std::int64_t unixTime) {
    std::tm tm{};
    const std::time_t t = static_cast<std::time_t>(unixTime);
    if (!localtime_r(&t, &tm))
        return {0, (0 << 9) | (1 << 5) | 1};
    int year = tm.tm_year + 1900;
    if (year < 1980)
        return {0, (0 << 9) | (1 << 5) | 1};
    if (year > 2107)
        return {static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29),
                static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31)};
    DosDateTime out;
    out.time =
        static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (std::min(tm.tm_sec, 59) / 2));
    out.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    return out;
}

bool needsUtf8Flag(std::string_view name) {
    bool high = false;
    std::size_t i = 0;
    while (i < name.size()) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        high = true;
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= name.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(name[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        static constexpr std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return high;
}

std::uint32_t timestamp32(std::int64_t unixTime) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(unixTime, 0, 0x7FFFFFFF));
}

} // namespace qnla::zip
