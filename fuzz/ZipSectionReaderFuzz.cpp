// The package archive of kind 2 (zip) read in place through zziplib: the
// directory, every entry opened by name and its data read in full.
#include "fuzz/ArchiveWalk.h"
#include "fuzz/FuzzScratch.h"
#include "package/ZipSectionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInputFile(fuzz::AsText(data, size));
    ZipSectionReader reader;
    fuzz::WalkArchive(reader, path, static_cast<int64_t>(size), ~uint64_t{0});
    return 0;
}
