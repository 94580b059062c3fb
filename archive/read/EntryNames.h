#pragma once

#include "archive/read/SafeWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace qnla {

/// Turns the raw names of one archive into UTF-8. Names that are valid UTF-8 stay as they
/// are; the others are decoded with one legacy encoding, detected once for the archive from
/// all such names it was shown (or from the first one it must decode).
class NameDecoder {
public:
    /// `zipNames`: names in a zip without the UTF-8 flag, whose traditional encoding is CP437.
    explicit NameDecoder(bool zipNames = false)
        : m_zipNames(zipNames) {}

    /// Shows a name before decoding starts, for the detection.
    void sample(std::string_view raw);
    std::string decode(std::string_view raw);
    /// The encoding chosen for names that are not UTF-8; empty until one is needed.
    const std::string& encoding() const { return m_encoding; }

private:
    void decide();
    bool m_zipNames;
    bool m_decided = false;
    std::string m_samples;
    std::string m_encoding;
};

bool isValidUtf8(std::string_view text);

/// Splits a decoded name into safe components: separators are "/" and "\", and "", "." and
/// ".." components fall away, so the path stays below where it is written.
EntryPath splitEntryPath(std::string_view utf8Name);

/// The name an archive's content is given when it goes into a folder of its own:
/// "photos.tar.gz" gives "photos", "set.part1.rar" gives "set", "notes.txt.gz" "notes.txt".
std::string archiveStem(std::string_view fileName);

/// The name of the one file a single compressed file holds: "notes.txt.gz" gives "notes.txt".
std::string compressedContentName(std::string_view fileName);

/// The n-th name tried for `name` when it is taken: the name without its extension, a space,
/// n and the extension; n = 1 is the name itself.
std::string numberedName(std::string_view name, int n);

} // namespace qnla
