/*
 * Decodes the 16-byte trailer into three sections and sniffs the first two bytes of the archive
 * section. The accessors hold zeros until Read succeeds; each section runs from its offset to the
 * next offset, and the last one runs up to the trailer.
 */
#include "package/SectionTrailer.h"

#include "package/SectionReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

int32_t LittleEndian32(const unsigned char* p) {
    // Byte 0 is the lowest, so 10 27 00 00 gives 10000.
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

// A section size from two offsets. Extreme offsets would overflow 32 bits;
// saturating keeps the sign, so unordered offsets still give an empty
// section and a section before the file's start is still refused by the
// readers.
int32_t SectionSize(int64_t end, int64_t start) {
    return static_cast<int32_t>(std::clamp<int64_t>(end - start, INT32_MIN, INT32_MAX));
}

}  // namespace

bool SectionTrailer::Read() {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path_.c_str(), "rbe"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    // The first ftell gives the file's size; files shorter than the trailer are refused.
    if (std::ftell(file.get()) < kTrailerSize || std::fseek(file.get(), -kTrailerSize, SEEK_END) != 0)
        return false;
    unsigned char raw[kTrailerSize];
    if (std::fread(raw, 1, sizeof raw, file.get()) != sizeof raw)
        return false;
    const int64_t fileSize = std::ftell(file.get());
    const int32_t offset0 = LittleEndian32(raw);
    const int32_t offset1 = LittleEndian32(raw + 4);
    const int32_t offset2 = LittleEndian32(raw + 8);
    const int32_t offset3 = LittleEndian32(raw + 12);
    // Offsets are checked only against the file's size; offset0 is read for this check alone.
    if (offset3 > fileSize || offset1 > fileSize || offset2 > fileSize || offset0 > fileSize)
        return false;

    descriptionOffset_ = offset1;
    descriptionSize_ = SectionSize(offset2, offset1);
    archiveOffset_ = offset2;
    archiveSize_ = SectionSize(offset3, offset2);
    textsOffset_ = offset3;
    // For a 1000-byte file with offsets 100, 200 and 900, the description has 100 bytes, the
    // archive 700 and the texts 1000 - 16 - 900 = 84.
    textsSize_ = SectionSize(fileSize - kTrailerSize, offset3);
    return true;
}

void SectionTrailer::ClearArchiveSection() {
    archiveOffset_ = 0;
    archiveSize_ = 0;
}

ArchiveKind SectionTrailer::Kind() const {
    SectionReader reader(path_, archiveOffset_, archiveSize_);
    unsigned char magic[2];
    // Fewer than two bytes, as after ClearArchiveSection, give Unknown.
    if (reader.Read(magic, 1) != 1 || reader.Read(magic + 1, 1) != 1)
        return ArchiveKind::Unknown;
    if (magic[0] == 0x1F && magic[1] == 0x8B)
        return ArchiveKind::TarGz;
    if (magic[0] == 'P' && magic[1] == 'K')
        return ArchiveKind::Zip;
    return ArchiveKind::Unknown;
}
