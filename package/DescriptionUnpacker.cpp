#include "package/DescriptionUnpacker.h"

#include "package/SectionReader.h"
#include "package/ZlibInflate.h"
#include "platform/FileDescriptor.h"

#include <filesystem>

bool UnpackDescription(const SectionTrailer& trailer, const std::string& programFolder,
                       std::string& descriptionPath) {
    SectionReader section(trailer.Path(), trailer.descriptionOffset(), trailer.descriptionSize());
    if (!section.IsOpen())
        return false;

    const std::string path = (std::filesystem::path(programFolder) / kUnpackedDescriptionName).string();
    // If the file cannot be written the inflation still runs; its output is lost.
    const platform::UniqueFd out = platform::CreateForWriting(path);
    bool writing = static_cast<bool>(out);
    ZlibInflater inflater;
    const auto write = [&](const char* data, size_t size) {
        if (writing)
            writing = platform::WriteAll(out.get(), std::string_view(data, size));
    };
    char chunk[ZlibInflater::kInputStep];
    while (const size_t got = section.Read(chunk, sizeof chunk))
        inflater.Feed(chunk, got, write);
    descriptionPath = path;
    return true;
}
