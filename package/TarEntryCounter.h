// Counts the entries of a tar archive stored in one section of the
// installation file (gzip-compressed or plain, as GzipSectionStream reads
// it) without libtar. TarSection holds libtar's only reader slot, so this is
// how the local installation can count an archive while it unpacks it.
//
// The walk sees exactly the entries TarSection's walk reports and stops
// where that one stops: the end of the data, two blocks whose name starts
// with NUL, a bad header checksum, a header cut short or a long-name record
// longer than any path (package/TarLongRecord.h). GNU long-name and long-link
// records belong to the header that follows them.
#pragma once

#include <cstdint>
#include <string>

struct TarEntryCount {
    bool ok = false;  // the section could be opened
    int entries = 0;
    uint64_t bytes = 0;  // the entries' size fields added up
};

TarEntryCount CountTarEntries(const std::string& path, int64_t offset, int64_t size);
