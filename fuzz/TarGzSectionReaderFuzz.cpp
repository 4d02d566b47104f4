// The package archive of kind 1 (a gzip-compressed or plain tar) read in
// place through TarGzSectionReader and TarSection, and counted by
// CountTarEntries, which promises to see exactly the entries the walk sees.
#include "fuzz/ArchiveWalk.h"
#include "fuzz/FuzzScratch.h"
#include "package/TarEntryCounter.h"
#include "package/TarGzSectionReader.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInputFile(fuzz::AsText(data, size));
    const auto length = static_cast<int64_t>(size);
    // Reading the data of some entries and skipping that of others must not
    // change which entries come out.
    TarGzSectionReader skipping;
    const int seenSkipping = fuzz::WalkArchive(skipping, path, length, 0);
    TarGzSectionReader reading;
    const int seenReading = fuzz::WalkArchive(reading, path, length, ~uint64_t{0});
    const TarEntryCount counted = CountTarEntries(path, 0, length);
    if (!counted.ok || counted.entries != seenSkipping || seenReading != seenSkipping) {
        std::fprintf(stderr, "entries: counted %d, walked %d skipping and %d reading\n", counted.entries,
                     seenSkipping, seenReading);
        std::abort();
    }
    return 0;
}
