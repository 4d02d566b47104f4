// Section 1, the zlib-compressed package description, unpacked next to the
// program as the installer does at start-up. The input is the section alone;
// the trailer around it is ours.
#include "fuzz/FuzzScratch.h"
#include "package/DescriptionUnpacker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SectionTrailer trailer(fuzz::WriteInstallFileWithSection(fuzz::AsText(data, size), 1));
    if (!trailer.Read())
        return 0;
    std::string descriptionPath;
    UnpackDescription(trailer, fuzz::FreshOutputFolder(), descriptionPath);
    return 0;
}
