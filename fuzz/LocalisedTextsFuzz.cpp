// Section 3, the localised text files (a gzip-compressed tar), extracted
// below the program folder. The input is the section alone; the trailer
// around it is ours. Nothing may land outside the output folder.
#include "fuzz/FuzzScratch.h"
#include "package/LocalisedTexts.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SectionTrailer trailer(fuzz::WriteInstallFileWithSection(fuzz::AsText(data, size), 3));
    if (!trailer.Read())
        return 0;
    const std::string programFolder = fuzz::FreshOutputFolder();
    LocaleFileFinder finder;
    std::vector<std::string> skipped;
    ExtractLocalisedTexts(trailer, programFolder, finder, &skipped);
    // The scratch folder holds the input, the output folder and nothing else.
    for (const fs::directory_entry& entry : fs::directory_iterator(fuzz::ScratchFolder())) {
        const std::string name = entry.path().filename().string();
        if (name != "install-file" && name != "out" && name != "input")
            std::abort();
    }
    return 0;
}
