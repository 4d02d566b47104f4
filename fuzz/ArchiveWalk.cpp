/*
 * Drives an ArchiveReader over every entry, reading or skipping each entry's data by a bit mask,
 * and aborts when more data comes out than the entry's size.
 */
#include "fuzz/ArchiveWalk.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

int WalkArchive(ArchiveReader& reader, const std::string& path, int64_t size, uint64_t readDataOf) {
    if (!reader.Open(path, 0, size))
        std::abort();  // the only reader of its kind in the process
    int entries = 0;
    for (ArchiveEntryInfo info; reader.NextEntry(info); ++entries) {
        // Bit (index mod 64) decides: a mask of 0 skips every entry, ~0 reads every one, and entry
        // 65 uses bit 1.
        if (!(readDataOf >> (entries % 64) & 1)) {
            reader.SkipEntryData();
            continue;
        }
        EntryDataReader* data = reader.EntryData();
        if (!data)
            continue;
        char buffer[4096];
        uint64_t total = 0;
        while (const size_t got = data->Read(buffer, sizeof buffer))
            total += got;
        if (total > info.size) {
            std::fprintf(stderr, "entry %s: %llu bytes of data, size %llu\n", info.name.c_str(),
                         static_cast<unsigned long long>(total), static_cast<unsigned long long>(info.size));
            std::abort();
        }
    }
    // Its result is ignored; the call still runs the reader's end-of-walk check before Close.
    reader.StoppedOnError();
    reader.Close();
    return entries;
}

}  // namespace fuzz
