#include "package/DescriptionUnpacker.h"

#include "package/SectionReader.h"
#include "package/ZlibInflate.h"
#include "platform/FileDescriptor.h"

#include <filesystem>

DescriptionUnpack UnpackDescription(const SectionTrailer& trailer, const std::string& programFolder,
                                    std::string& descriptionPath) {
    SectionReader section(trailer.Path(), trailer.descriptionOffset(), trailer.descriptionSize());
    if (!section.IsOpen())
        return DescriptionUnpack::CannotOpen;

    const std::string path = (std::filesystem::path(programFolder) / kUnpackedDescriptionName).string();
    // If the file cannot be written the inflation still runs; its output is lost.
    platform::UniqueFd out = platform::CreateForWriting(path);
    bool writing = static_cast<bool>(out);
    const auto write = [&](const char* data, size_t size) {
        if (writing)
            writing = platform::WriteAll(out.get(), std::string_view(data, size));
    };
    // One byte past the limit tells a description too large from one just large enough.
    const uint64_t inflated = InflateZlib([&](char* buffer, size_t size) { return section.Read(buffer, size); },
                                         write, kMaxDescriptionBytes + 1);
    if (inflated > kMaxDescriptionBytes) {
        out.Close();
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return DescriptionUnpack::TooLarge;
    }
    descriptionPath = path;
    return DescriptionUnpack::Unpacked;
}
