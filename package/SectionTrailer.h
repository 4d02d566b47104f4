// The installation file ends in a 16-byte trailer (four signed 32-bit
// little-endian offsets) that locates the package's three sections:
// description (zlib data tree), archive (tar.gz or zip) and localised texts.
#pragma once

#include <cstdint>
#include <string>

enum class ArchiveKind : int { Unknown = 0, TarGz = 1, Zip = 2 };

class SectionTrailer {
public:
    static constexpr int64_t kTrailerSize = 16;

    explicit SectionTrailer(std::string path) : path_(std::move(path)) {}

    // Reads and validates the trailer; false when the file cannot be read or
    // an offset lies past the end of the file.
    bool Read();
    // Forgets the archive section (used when the description could not be
    // unpacked, so that the archive kind becomes unknown).
    void ClearArchiveSection();
    ArchiveKind Kind() const;

    const std::string& Path() const { return path_; }
    int32_t descriptionOffset() const { return descriptionOffset_; }
    int32_t descriptionSize() const { return descriptionSize_; }
    int32_t archiveOffset() const { return archiveOffset_; }
    int32_t archiveSize() const { return archiveSize_; }
    int32_t textsOffset() const { return textsOffset_; }
    int32_t textsSize() const { return textsSize_; }

private:
    std::string path_;
    int32_t descriptionOffset_ = 0;
    int32_t descriptionSize_ = 0;
    int32_t archiveOffset_ = 0;
    int32_t archiveSize_ = 0;
    int32_t textsOffset_ = 0;
    int32_t textsSize_ = 0;
};
