#include "archive/read/EntryNames.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <uchardet/uchardet.h>

namespace qnla {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
}

// The iconv name for what the detector reports, widened to the encoding the names were most
// likely written in: Windows code pages are supersets of the standards they are named after.
std::string iconvName(const std::string& detected, bool zipNames) {
    const std::string name = lower(detected);
    if (name.empty() || name == "ascii" || name == "utf-8")
        return zipNames ? "CP437" : "";
    if (name == "shift_jis" || name == "euc-jp" || name == "iso-2022-jp")
        return name == "shift_jis" ? "CP932" : detected;
    if (name == "gb18030" || name == "gb2312" || name == "hz-gb-2312" || name == "euc-cn")
        return "GB18030";
    if (name == "big5" || name == "euc-tw")
        return "BIG5-HKSCS";
    if (name == "ibm866" || name == "cp866" || name == "x-mac-cyrillic" || name == "koi8-r" ||
        name == "windows-1251" || name == "iso-8859-5")
        return name == "ibm866" ? "CP866" : detected;
    if (name == "ibm437" || name == "cp437")
        return "CP437";
    // Single-byte Western guesses on a zip are most often DOS names.
    if (zipNames && (name.rfind("iso-8859", 0) == 0 || name.rfind("windows-125", 0) == 0))
        return "CP437";
    return detected;
}

std::string convert(std::string_view raw, const std::string& encoding) {
    iconv_t cd = ::iconv_open("UTF-8", encoding.c_str());
    if (cd == iconv_t(-1)) // NOLINT(performance-no-int-to-ptr): iconv's own failure value
        return {};
    std::string out(raw.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(raw.data());
    std::size_t inLeft = raw.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (result == std::size_t(-1))
        return {};
    out.resize(out.size() - outLeft);
    return out;
}

// Last resort for a name no encoding explains: keep what is readable, mark the rest.
std::string lossy(std::string_view raw) {
    std::string out;
    for (unsigned char c : raw)
        out += c < 0x80 ? std::string(1, char(c)) : std::string("\xEF\xBF\xBD");
    return out;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = (unsigned char)text[i];
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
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
        if (i + extra >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = (unsigned char)text[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

void NameDecoder::sample(std::string_view raw) {
    if (m_decided || isAscii(raw) || isValidUtf8(raw) || m_samples.size() > (1u << 16))
        return;
    m_samples.append(raw);
    m_samples.push_back('\n');
}

void NameDecoder::decide() {
    m_decided = true;
    if (m_samples.empty())
        return;
    uchardet_t detector = uchardet_new();
    uchardet_handle_data(detector, m_samples.data(), m_samples.size());
    uchardet_data_end(detector);
    const std::string detected = uchardet_get_charset(detector);
    uchardet_delete(detector);
    m_encoding = iconvName(detected, m_zipNames);
    m_samples.clear();
}

std::string NameDecoder::decode(std::string_view raw) {
    if (isAscii(raw) || isValidUtf8(raw))
        return std::string(raw);
    if (!m_decided) {
        if (m_samples.empty())
            sample(raw);
        decide();
    }
    if (!m_encoding.empty()) {
        std::string out = convert(raw, m_encoding);
        if (!out.empty())
            return out;
    }
    return lossy(raw);
}

EntryPath splitEntryPath(std::string_view name) {
    EntryPath parts;
    std::string current;
    auto flush = [&] {
        if (!current.empty() && current != "." && current != "..")
            parts.push_back(current);
        current.clear();
    };
    for (char c : name) {
        if (c == '/' || c == '\\')
            flush();
        else if (c != '\0')
            current.push_back(c);
    }
    flush();
    return parts;
}

namespace {
bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() > suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit((unsigned char)c); });
}
} // namespace

std::string archiveStem(std::string_view fileName) {
    std::string name(fileName);
    std::string low = lower(name);
    auto cut = [&](std::size_t n) {
        name.resize(name.size() - n);
        low.resize(low.size() - n);
    };
    // Volume numbers first: ".001", ".z01", ".r00", ".part1".
    if (auto dot = low.rfind('.'); dot != std::string::npos && dot > 0) {
        const std::string ext = low.substr(dot + 1);
        const bool numbered = allDigits(ext) && ext.size() >= 3;
        const bool zipOrRarPart =
            ext.size() == 3 && (ext[0] == 'z' || ext[0] == 'r') && allDigits(ext.substr(1));
        if (numbered || zipOrRarPart)
            cut(ext.size() + 1);
    }
    if (endsWith(low, ".rar")) {
        cut(4);
        if (auto dot = low.rfind(".part"); dot != std::string::npos && allDigits(low.substr(dot + 5)))
            cut(low.size() - dot);
        return name.empty() ? std::string(fileName) : name;
    }
    static const char* const doubles[] = {".tar.gz", ".tar.bz2",  ".tar.xz", ".tar.zst", ".tar.lz4",
                                          ".tar.z",  ".tar.lzma", ".tar.lz", ".tar.zstd"};
    for (const char* ext : doubles) {
        if (endsWith(low, ext)) {
            cut(std::string_view(ext).size());
            return name;
        }
    }
    if (auto dot = low.rfind('.'); dot != std::string::npos && dot > 0)
        cut(low.size() - dot);
    return name.empty() ? std::string(fileName) : name;
}

std::string compressedContentName(std::string_view fileName) {
    std::string name(fileName);
    const std::string low = lower(name);
    static const char* const shorthands[][2] = {{".tgz", ".tar"}, {".tbz2", ".tar"}, {".tbz", ".tar"},
                                                {".txz", ".tar"}, {".tzst", ".tar"}, {".taz", ".tar"}};
    for (const auto& pair : shorthands) {
        if (endsWith(low, pair[0]))
            return name.substr(0, name.size() - std::string_view(pair[0]).size()) + pair[1];
    }
    if (auto dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        return name.substr(0, dot);
    return name + ".out";
}

std::string numberedName(std::string_view name, int n) {
    if (n <= 1)
        return std::string(name);
    const auto dot = name.rfind('.');
    const std::string number = " " + std::to_string(n);
    if (dot == std::string_view::npos || dot == 0)
        return std::string(name) + number;
    return std::string(name.substr(0, dot)) + number + std::string(name.substr(dot));
}

} // namespace qnla
