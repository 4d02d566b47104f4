// Sequential reading of one section of the installation file that never goes
// past the section's end. A section with a size of 0 or less is empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class SectionReader {
public:
    // `maxPerCall` > 0 limits every read to that many bytes (the upload
    // flavour uses 1024).
    SectionReader(const std::string& path, int64_t offset, int64_t size, size_t maxPerCall = 0);
    ~SectionReader();
    SectionReader(const SectionReader&) = delete;
    SectionReader& operator=(const SectionReader&) = delete;

    // Whether the installation file could be opened (even for an empty section).
    bool IsOpen() const { return file_ != nullptr; }
    // Bytes delivered; 0 at the end of the section or on a read error.
    size_t Read(void* buffer, size_t count);

private:
    FILE* file_ = nullptr;
    int64_t remaining_ = 0;
    size_t maxPerCall_ = 0;
};
