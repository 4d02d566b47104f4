/*
 * Reads a byte range of a file with stdio, counting down the bytes left so that no read crosses
 * the section's end.
 */
#include "package/SectionReader.h"

#include <algorithm>

SectionReader::SectionReader(const std::string& path, int64_t offset, int64_t size, size_t maxPerCall)
    : maxPerCall_(maxPerCall) {
    file_ = std::fopen(path.c_str(), "rbe");
    // remaining_ stays 0 on a negative offset, a failed seek or an empty section, so an open file
    // may still deliver nothing.
    if (file_ && size > 0 && offset >= 0 && fseeko(file_, offset, SEEK_SET) == 0)
        remaining_ = size;
}

SectionReader::~SectionReader() {
    if (file_)
        std::fclose(file_);
}

size_t SectionReader::Read(void* buffer, size_t count) {
    if (!file_ || remaining_ <= 0)
        return 0;
    count = std::min<size_t>(count, static_cast<size_t>(remaining_));
    if (maxPerCall_ > 0)
        count = std::min(count, maxPerCall_);
    const size_t got = std::fread(buffer, 1, count, file_);
    remaining_ -= static_cast<int64_t>(got);
    return got;
}
