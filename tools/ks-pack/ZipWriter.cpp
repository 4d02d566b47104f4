/*
 * Builds a zip in memory in one pass: each entry's local header and data go straight to out, while
 * its central directory record collects in a separate buffer. That buffer is appended after the
 * last entry and followed by the end-of-central-directory record pointing at it. Both header kinds
 * take their shared fields from one Record through PutCommonFields, so they agree. Sizes and
 * offsets are 32-bit, with no zip64 records.
 */
#include "tools/ks-pack/ZipWriter.h"

#include "package/ZlibDeflate.h"
#include "tools/ks-pack/FileBytes.h"

#include <ctime>

#include <zlib.h>

namespace {

constexpr uint16_t kVersion = 20;
// The high byte 3 marks the creating system as Unix, which tells readers to take the upper half of
// the external attributes as a Unix mode.
constexpr uint16_t kMadeByUnix = (3 << 8) | kVersion;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint32_t kUnixFolder = 0040000;
constexpr uint32_t kUnixFile = 0100000;
constexpr uint32_t kDosFolderAttribute = 0x10;

// Writes the low width bytes of v, least significant first, as zip requires.
void Put(std::string& out, uint32_t v, int width) {
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Packs a local time into the DOS format, with the date in the high 16 bits, the time in the low
// 16 and seconds halved: 14:30:10 gives time 14<<11 | 30<<5 | 5. Years before the DOS epoch clamp
// to its first day.
uint32_t DosTimeDate(int64_t mtime) {
    const std::time_t t = static_cast<std::time_t>(mtime);
    std::tm tm{};
    localtime_r(&t, &tm);
    if (tm.tm_year < 80)
        return (1 << 5 | 1) << 16;  // 1980-01-01 00:00
    const uint32_t time = static_cast<uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    const uint32_t date = static_cast<uint32_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    return date << 16 | time;
}

struct Record {
    uint16_t method;
    uint32_t timeDate, crc, compressedSize, size, localOffset, externalAttributes;
    std::string comment;
};

// The fields local header and central directory share, from "version needed" on.
void PutCommonFields(std::string& out, const Record& r, const std::string& name) {
    Put(out, kVersion, 2);
    Put(out, 0, 2);  // flags
    Put(out, r.method, 2);
    Put(out, r.timeDate, 4);
    Put(out, r.crc, 4);
    Put(out, r.compressedSize, 4);
    Put(out, r.size, 4);
    Put(out, static_cast<uint32_t>(name.size()), 2);
    Put(out, 0, 2);  // extra field length
}

}  // namespace

bool WriteZip(const std::vector<ArchiveEntry>& entries, std::string& out, std::string& error) {
    std::string directory;
    for (const ArchiveEntry& e : entries) {
        std::string data;
        if (!e.IsFolder() && !ReadFileBytes(e.sourcePath, data, error))
            return false;
        // Empty data, which includes every folder, is stored rather than deflated, so its method
        // and compressed size are both 0.
        std::string stored = data.empty() ? data : Deflate(data, DeflateFormat::Raw);
        Record r{};
        r.method = data.empty() ? kStored : kDeflated;
        r.timeDate = DosTimeDate(e.mtime);
        // The checksum is over the uncompressed bytes; for empty data it is 0.
        r.crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                            static_cast<uInt>(data.size())));
        r.compressedSize = static_cast<uint32_t>(stored.size());
        r.size = static_cast<uint32_t>(data.size());
        // Taken before the local header is written, so it points at that header's signature.
        r.localOffset = static_cast<uint32_t>(out.size());
        // A folder of mode 0755 gets (0040000 | 0755) << 16 | 0x10: the Unix type and permission
        // bits above, the DOS folder attribute below.
        r.externalAttributes = ((e.IsFolder() ? kUnixFolder : kUnixFile) | e.mode) << 16 |
                               (e.IsFolder() ? kDosFolderAttribute : 0);
        // The comment exists only in the central directory record, where its length follows the
        // common fields.
        r.comment.assign(e.customPermission ? 1 : 0, 'T');

        Put(out, 0x04034b50, 4);
        PutCommonFields(out, r, e.name);
        out += e.name;
        out += stored;

        Put(directory, 0x02014b50, 4);
        Put(directory, kMadeByUnix, 2);
        PutCommonFields(directory, r, e.name);
        Put(directory, static_cast<uint32_t>(r.comment.size()), 2);
        Put(directory, 0, 2);  // disk number
        Put(directory, 0, 2);  // internal attributes
        Put(directory, r.externalAttributes, 4);
        Put(directory, r.localOffset, 4);
        directory += e.name;
        directory += r.comment;
    }
    const auto directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    Put(out, 0x06054b50, 4);
    // This disk and the disk holding the directory are both 0; the entry count appears once for
    // this disk and once as the total.
    Put(out, 0, 2);
    Put(out, 0, 2);
    Put(out, static_cast<uint32_t>(entries.size()), 2);
    Put(out, static_cast<uint32_t>(entries.size()), 2);
    Put(out, static_cast<uint32_t>(directory.size()), 4);
    Put(out, directoryOffset, 4);
    Put(out, 0, 2);  // archive comment length
    return true;
}
