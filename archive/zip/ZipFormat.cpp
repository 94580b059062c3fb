/*
 * Turns Unix times and entry names into the values that zip headers store; the functions share no
 * state and clamp what a field cannot hold.
 */
#include "archive/zip/ZipFormat.h"

#include "archive/read/EntryNames.h"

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
    // Seconds are stored halved, so odd ones round down: 13:45:31 becomes 0x6DAF. The cap at 59
    // keeps a leap second from giving 30.
    out.time =
        static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (std::min(tm.tm_sec, 59) / 2));
    // Months count from 0 in tm but from 1 here: 15 March 2024 gives 0x586F.
    out.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    return out;
}

bool needsUtf8Flag(std::string_view name) {
    // Plain ASCII needs no flag; anything else is flagged only when it really is UTF-8.
    const bool high =
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return high && isValidUtf8(name);
}

std::uint32_t timestamp32(std::int64_t unixTime) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(unixTime, 0, 0x7FFFFFFF));
}

} // namespace qnla::zip
