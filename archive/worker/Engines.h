#pragma once

#include "archive/worker/Job.h"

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
/// The archive is a 7z, which 7zz decodes faster than libarchive: in a process of its own,
/// ahead of the writing, and LZMA2 on several threads.
bool isSevenZip(const Job& job);

} // namespace worker
