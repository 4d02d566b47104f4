// The installation file as the launcher and the installer meet it: the
// trailer, the archive kind and every section read through SectionReader,
// which must never hand out more than the section holds.
#include "fuzz/FuzzScratch.h"
#include "package/SectionReader.h"
#include "package/SectionTrailer.h"

#include <cstdlib>

namespace {

void ReadWholeSection(const std::string& path, int64_t offset, int64_t size, size_t maxPerCall) {
    SectionReader reader(path, offset, size, maxPerCall);
    char buffer[4096];
    int64_t total = 0;
    while (const size_t got = reader.Read(buffer, sizeof buffer))
        total += static_cast<int64_t>(got);
    if (total > (size > 0 ? size : 0))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SectionTrailer trailer(fuzz::WriteInputFile(fuzz::AsText(data, size)));
    if (!trailer.Read())
        return 0;
    trailer.Kind();
    ReadWholeSection(trailer.Path(), trailer.descriptionOffset(), trailer.descriptionSize(), 0);
    // The upload reads the archive 1024 bytes at a time.
    ReadWholeSection(trailer.Path(), trailer.archiveOffset(), trailer.archiveSize(), 1024);
    ReadWholeSection(trailer.Path(), trailer.textsOffset(), trailer.textsSize(), 0);
    return 0;
}
