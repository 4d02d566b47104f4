#include "package/DescriptionUnpacker.h"

#include "package/SectionReader.h"
#include "package/ZlibInflate.h"

#include <filesystem>
#include <fstream>

bool UnpackDescription(const SectionTrailer& trailer, const std::string& programFolder,
                       std::string& descriptionPath) {
    SectionReader section(trailer.Path(), trailer.descriptionOffset(), trailer.descriptionSize());
    if (!section.IsOpen())
        return false;

    const std::string path = (std::filesystem::path(programFolder) / kUnpackedDescriptionName).string();
    // If the file cannot be written the inflation still runs; its output is lost.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ZlibInflater inflater;
    const auto write = [&out](const char* data, size_t size) {
        if (out)
            out.write(data, static_cast<std::streamsize>(size));
    };
    char chunk[ZlibInflater::kInputStep];
    while (const size_t got = section.Read(chunk, sizeof chunk))
        inflater.Feed(chunk, got, write);
    descriptionPath = path;
    return true;
}
