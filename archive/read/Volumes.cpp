/*
 * Finds the files of a split archive by building sibling names from the extension of the one given
 * and asking the file system which of them exist. findVolumes() tries the numbered, .partN.rar,
 * .rar/.rNN and .zip/.zNN patterns in that order and returns at the first that fits; collect()
 * walks the numbers upward from the pattern's first, whichever part was given. The contents are
 * never read. Whatever comes out, `files` holds at least one name, because VolumeSet::first()
 * takes the front without a check.
 */
#include "archive/read/Volumes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sys/stat.h>

namespace qnla {

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Works byte by byte, so the length stays the same and a position found in the lowered name also
// holds in the original; findVolumes() relies on that when it cuts `name` at `dot`.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Empty text is refused, so that name.part.rar is not taken for a numbered part and std::stol()
// never gets an empty string.
bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit((unsigned char)c); });
}

std::string padded(long n, std::size_t width) {
    std::string digits = std::to_string(n);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

// Collects prefix + number + suffix for number = first, first + 1, … while they exist, and
// notes a gap when a later number than the last found exists up to `known`.
void collect(VolumeSet& set, const std::string& prefix, const std::string& suffix, long first,
             std::size_t width, long known) {
    long n = first;
    while (exists(prefix + padded(n, width) + suffix)) {
        set.files.push_back(prefix + padded(n, width) + suffix);
        ++n;
    }
    // With .001 and .002 present and .005 given, n stops at 3 while known is 5, so a part is
    // missing. Callers without a number pass -1, which never sets this.
    if (known >= n)
        set.missing = true;
    // A gap hides later parts: look a little further to tell a missing middle part.
    for (long k = n + 1; k < n + 8 && !set.missing; ++k)
        if (exists(prefix + padded(k, width) + suffix))
            set.missing = true;
}

} // namespace

VolumeSet findVolumes(const std::string& path) {
    VolumeSet set;
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string low = lower(name);
    const auto dot = low.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : low.substr(dot + 1);
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);

    // name.001, name.002, …
    if (ext.size() >= 3 && allDigits(ext)) {
        set.layout = VolumeSet::Layout::Concatenated;
        // The width is that of the given extension, so name.0002 leads to name.0001. The layout
        // stays Concatenated even when .001 is the only part.
        collect(set, dir + base + ".", "", 1, ext.size(), std::stol(ext));
        if (set.files.empty())
            set.missing = true, set.files.push_back(path);
        return set;
    }
    // name.partN.rar
    if (ext == "rar") {
        const std::string lowBase = lower(base);
        const auto part = lowBase.rfind(".part");
        if (part != std::string::npos && allDigits(lowBase.substr(part + 5))) {
            const std::string digits = lowBase.substr(part + 5);
            set.layout = VolumeSet::Layout::Rar;
            collect(set, dir + base.substr(0, part + 5), name.substr(dot), 1, digits.size(),
                    std::stol(digits));
            // A lone part with no later one in sight is read as an ordinary single file.
            if (set.files.empty())
                set.missing = true, set.files.push_back(path);
            else if (set.files.size() == 1 && !set.missing)
                set.layout = VolumeSet::Layout::Single;
            return set;
        }
    }
    // name.rar with name.r00, name.r01, …; or one of those given.
    if (ext == "rar" || (ext.size() == 3 && ext[0] == 'r' && allDigits(ext.substr(1)))) {
        const std::string upperR = name.substr(dot + 1, 1) == "R" ? "R" : "r";
        const std::string rar = dir + base + (upperR == "R" ? ".RAR" : ".rar");
        const bool given = ext != "rar";
        // Without an .r00 beside it, a given .rar is one file and the layout keeps its default,
        // Single.
        if (!given && !exists(dir + base + "." + upperR + "00"))
            return set.files.push_back(path), set;
        set.layout = VolumeSet::Layout::Rar;
        // The .rar is the first volume, so it goes in before collect() adds .r00 and the rest.
        if (exists(rar))
            set.files.push_back(rar);
        else if (exists(dir + base + ".rar"))
            set.files.push_back(dir + base + ".rar");
        else
            set.missing = true;
        collect(set, dir + base + "." + upperR, "", 0, 2, given ? std::stol(ext.substr(1)) : -1);
        if (set.files.empty())
            set.files.push_back(path);
        return set;
    }
    // name.z01, …, name.zip
    if (ext == "zip" || (ext.size() == 3 && ext[0] == 'z' && allDigits(ext.substr(1)))) {
        const std::string z = name.substr(dot + 1, 1) == "Z" ? "Z" : "z";
        const bool given = ext != "zip";
        if (!given && !exists(dir + base + "." + z + "01"))
            return set.files.push_back(path), set;
        set.layout = VolumeSet::Layout::SpannedZip;
        collect(set, dir + base + "." + z, "", 1, 2, given ? std::stol(ext.substr(1)) : -1);
        // The .zip is the last disk, so it is appended after the numbered parts.
        std::string last;
        for (const char* candidate : {".zip", ".ZIP", ".Zip"})
            if (last.empty() && exists(dir + base + candidate))
                last = dir + base + candidate;
        if (last.empty())
            set.missing = true;
        else
            set.files.push_back(last);
        if (set.files.empty())
            set.files.push_back(path);
        return set;
    }
    set.files.push_back(path);
    return set;
}

} // namespace qnla
