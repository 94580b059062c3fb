/*
 * Turns the text of a technical listing into items. Text up to the dashed line is skipped; after
 * it, "key = value" lines fill one current item, which is stored when an empty line, the next Path
 * or the end of the text closes it. The two helpers leave a time or mode unset when its text does
 * not have the expected form.
 */
#include "archive/worker/SevenZipListing.h"

#include <cstdio>
#include <cstdlib>

namespace worker {

namespace {

// All six numbers must be read, so an empty value gives no time. The text is taken as local time.
std::optional<timespec> parseTime(const std::string& text) {
    tm parts{};
    int fraction = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec) != 6)
        return std::nullopt;
    (void)fraction;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // A negative value makes mktime work out whether daylight saving time applies.
    parts.tm_isdst = -1;
    const time_t value = std::mktime(&parts);
    if (value == time_t(-1))
        return std::nullopt;
    return timespec{value, 0};
}

// "A -rw-r--r--", "D drwxr-xr-x", "A lrwxrwxrwx" or a bare Windows attribute string.
void parseAttributes(const std::string& text, SevenZipItem& item) {
    const auto space = text.find(' ');
    const std::string flags = text.substr(0, space);
    if (flags.find('D') != std::string::npos)
        item.directory = true;
    if (space == std::string::npos)
        return;
    const std::string perms = text.substr(space + 1, 10);
    if (perms.size() != 10)
        return;
    if (perms[0] == 'd')
        item.directory = true;
    if (perms[0] == 'l')
        item.symlink = true;
    // The first letter stands for bit 8 and the last for bit 0: "rw-r--r--" sets 256, 128, 32 and
    // 4, which is 0644.
    mode_t mode = 0;
    for (std::size_t i = 0; i < 9; ++i)
        if (perms[i + 1] != '-')
            mode |= mode_t(1) << (8 - i);
    item.mode = mode;
}

} // namespace

std::vector<SevenZipItem> parseSevenZipListing(const std::string& text, bool& ok) {
    std::vector<SevenZipItem> items;
    ok = false;
    const auto start = text.find("\n----------\n");
    if (start == std::string::npos)
        return items;
    ok = true;
    // The marker is ten dashes between two line breaks, 12 characters.
    std::size_t pos = start + 12;
    SevenZipItem current;
    bool have = false;
    while (pos <= text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) {
            if (have)
                items.push_back(current);
            current = SevenZipItem();
            have = false;
            continue;
        }
        const auto eq = line.find(" = ");
        const std::string key = eq == std::string::npos ? line : line.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 3);
        if (key == "Path") {
            if (have)
                items.push_back(current);
            current = SevenZipItem();
            current.path = value;
            have = true;
        } else if (key == "Folder") {
            // Attributes may already have marked the item as a directory, so a Folder value other
            // than "+" must not clear it.
            current.directory = current.directory || value == "+";
        } else if (key == "Size") {
            current.size = std::strtoull(value.c_str(), nullptr, 10);
        } else if (key == "Attributes") {
            parseAttributes(value, current);
        } else if (key == "Modified") {
            current.mtime = parseTime(value);
        } else if (key == "Encrypted") {
            current.encrypted = value == "+";
        } else if (key == "CRC" && !value.empty()) {
            current.crc = std::uint32_t(std::strtoul(value.c_str(), nullptr, 16));
        }
    }
    // Stores the last item when no empty line followed it.
    if (have)
        items.push_back(current);
    return items;
}

} // namespace worker
