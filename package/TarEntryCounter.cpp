#include "package/TarEntryCounter.h"

#include "package/GzipSectionStream.h"
#include "package/TarLongRecord.h"
#include "package/TarNumber.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr size_t kBlock = kTarBlockSize;
constexpr size_t kSizeAt = 124;
constexpr size_t kSizeWidth = 12;
constexpr size_t kChecksumAt = 148;
constexpr size_t kChecksumWidth = 8;
constexpr size_t kTypeAt = 156;
// Data passed over is decoded into this much scratch space at a time.
constexpr size_t kSkipBlocks = 128;

using Block = std::array<unsigned char, kBlock>;

uint64_t EntrySize(const Block& header) {
    return ParseTarNumber(reinterpret_cast<const char*>(header.data() + kSizeAt), kSizeWidth);
}

// libtar takes the header's bytes summed unsigned or signed, the checksum
// field counted as blanks; old tar programs wrote the signed sum.
bool ChecksumMatches(const Block& header) {
    int32_t unsignedSum = 0;
    int32_t signedSum = 0;
    for (size_t i = 0; i < kBlock; ++i) {
        const bool inField = i >= kChecksumAt && i < kChecksumAt + kChecksumWidth;
        const unsigned char byte = inField ? static_cast<unsigned char>(' ') : header[i];
        unsignedSum += byte;
        signedSum += static_cast<signed char>(byte);
    }
    const int32_t stored = ParseLibtarOctal(header.data(), kChecksumAt);
    return stored == unsignedSum || stored == signedSum;
}

// The headers of the archive, found the way libtar's th_read finds them.
class HeaderWalk {
public:
    explicit HeaderWalk(GzipSectionStream& stream) : stream_(stream) {}

    // False at the end of the archive and on damage.
    bool NextEntry() {
        if (!ReadHeader())
            return false;
        // A long link comes before a long name, each belonging to the header
        // after it; libtar takes them in this order only.
        for (const char recordType : {'K', 'L'})
            if (Type() == recordType && !(Skip(LongRecordSize(header_.data())) && ReadHeader()))
                return false;
        return true;
    }

    const Block& header() const { return header_; }

    // Passes over `bytes` rounded up to whole blocks; false when the data
    // ends first.
    bool Skip(uint64_t bytes) {
        uint64_t blocks = bytes / kBlock + (bytes % kBlock != 0 ? 1 : 0);
        while (blocks > 0) {
            const size_t wanted = static_cast<size_t>(std::min<uint64_t>(blocks, kSkipBlocks)) * kBlock;
            if (stream_.Read(scratch_.get(), wanted) != wanted)
                return false;
            blocks -= wanted / kBlock;
        }
        return true;
    }

private:
    char Type() const { return static_cast<char>(header_[kTypeAt]); }

    // A header block with a matching checksum and no oversized long record;
    // blocks whose name starts with NUL are passed over, and the second of
    // them ends the archive.
    bool ReadHeader() {
        int nameless = 0;
        while (stream_.Read(header_.data(), kBlock) == kBlock) {
            if (header_[0] != '\0')
                return ChecksumMatches(header_) && !IsOversizedLongRecord(header_.data());
            if (++nameless == 2)
                return false;
        }
        return false;
    }

    GzipSectionStream& stream_;
    Block header_{};
    std::unique_ptr<unsigned char[]> scratch_{new unsigned char[kSkipBlocks * kBlock]};
};

}  // namespace

TarEntryCount CountTarEntries(const std::string& path, int64_t offset, int64_t size) {
    GzipSectionStream stream(path, offset, size);
    TarEntryCount count;
    count.ok = stream.IsOpen();
    if (!count.ok)
        return count;
    HeaderWalk walk(stream);
    while (walk.NextEntry()) {
        const uint64_t entrySize = EntrySize(walk.header());
        ++count.entries;
        count.bytes += entrySize;
        if (!walk.Skip(entrySize))
            break;
    }
    return count;
}
