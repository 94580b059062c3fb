#pragma once

#include "archive/worker/Job.h"

#include <cstdint>
#include <map>
#include <string>

namespace worker {

/// Our own reader for zip archives of stored and deflated entries: it reads the central
/// directory, then inflates entries on several threads at once. tryAnother when the archive
/// holds anything else.
Result runZip(Job& job);
/// Every format libarchive reads, one entry after another.
Result runLibarchive(Job& job);
/// What libarchive cannot decode (encrypted 7z, deflate64, newer filters), through the 7zz
/// program; the data comes through a pipe and is written by our own writer.
Result runSevenZip(Job& job);
/// The checksums of a 7z's files by path, as 7zz lists them; empty when it cannot list them.
std::map<std::string, std::uint32_t> sevenZipChecksums(const Job& job);

} // namespace worker
