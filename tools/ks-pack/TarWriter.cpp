/*
 * Builds an uncompressed tar in memory: each entry gets a 512-byte header, made by MakeHeader and
 * sealed with its checksum, followed by its data padded to a whole block. Names that
 * SplitUstarName cannot fit into the ustar prefix and name fields are preceded by a GNU long-name
 * record carrying the full name, and those entries' headers use the GNU magic. GzipCompress wraps
 * the finished tar separately.
 */
#include "tools/ks-pack/TarWriter.h"

#include "package/ZlibDeflate.h"
#include "tools/ks-pack/FileBytes.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kBlock = 512;
constexpr size_t kNameField = 100;
constexpr size_t kPrefixField = 155;

struct Header {
    char bytes[kBlock];

    Header() { std::memset(bytes, 0, sizeof bytes); }
    // Copies at most width bytes and writes no NUL; the rest of the field stays zero from the
    // constructor.
    void Text(size_t offset, size_t width, const std::string& s) {
        std::memcpy(bytes + offset, s.data(), std::min(width, s.size()));
    }
    // Zero-padded octal digits filling the field but its final NUL.
    void Octal(size_t offset, size_t width, uint64_t value) {
        // Digits go right to left into positions width-2 down to 0, so width 8 holds 7 octal
        // digits: mode 0644 becomes "0000644". Bits beyond the field's digits are dropped.
        for (size_t i = width - 1; i-- > 0; value >>= 3)
            bytes[offset + i] = static_cast<char>('0' + (value & 7));
    }
    // The checksum is the byte sum of the header with its own 8-byte field counted as spaces,
    // written as 6 octal digits, a NUL, then a space. Call it last, after every other byte is set.
    void Seal() {
        std::memset(bytes + 148, ' ', 8);
        unsigned sum = 0;
        for (unsigned char c : bytes)
            sum += c;
        std::snprintf(bytes + 148, 8, "%06o", sum);
        bytes[155] = ' ';
    }
};

// Splits a long name at a "/" so that the prefix takes at most 155 and the
// name at most 100 characters; false when no such split exists.
bool SplitUstarName(const std::string& name, std::string& prefix, std::string& rest) {
    if (name.size() <= kNameField) {
        prefix.clear();
        rest = name;
        return true;
    }
    // The leftmost usable slash leaves the longest name and the shortest prefix.
    for (size_t slash = name.find('/'); slash != std::string::npos && slash + 1 < name.size();
         slash = name.find('/', slash + 1)) {
        // Example: a 130-character name with slashes at 20 and 40. The slash at 20 leaves a
        // 109-character name, too long; the one at 40 gives a 40-character prefix and an
        // 89-character name.
        if (name.size() - slash - 1 > kNameField)
            continue;
        // Later slashes only lengthen the prefix, so once the first name that fits needs a prefix
        // over 155 characters no split exists.
        if (slash > kPrefixField)
            return false;
        prefix = name.substr(0, slash);
        rest = name.substr(slash + 1);
        return true;
    }
    return false;
}

Header MakeHeader(const std::string& name, const std::string& prefix, uint32_t mode, uint64_t size, int64_t mtime,
                  char type, bool gnuMagic) {
    Header h;
    h.Text(0, kNameField, name);
    h.Octal(100, 8, mode);
    // Owner and group ids are zero, with the names root set below.
    h.Octal(108, 8, 0);
    h.Octal(116, 8, 0);
    h.Octal(124, 12, size);
    // Negative times are stored as 0, since the octal field holds no sign.
    h.Octal(136, 12, static_cast<uint64_t>(mtime < 0 ? 0 : mtime));
    h.bytes[156] = type;
    if (gnuMagic) {
        h.Text(257, 8, std::string("ustar  \0", 8));
    } else {
        h.Text(257, 6, std::string("ustar\0", 6));
        h.Text(263, 2, "00");
    }
    h.Text(265, 32, "root");
    h.Text(297, 32, "root");
    h.Text(345, kPrefixField, prefix);
    return h;
}

void AppendData(std::string& out, const std::string& data) {
    out += data;
    // Pads to the next multiple of 512: 700 bytes get 324 zeros, while an exact multiple or empty
    // data gets none.
    out.append((kBlock - data.size() % kBlock) % kBlock, '\0');
}

}  // namespace

bool WriteTar(const std::vector<ArchiveEntry>& entries, std::string& out, std::string& error) {
    for (const ArchiveEntry& e : entries) {
        std::string prefix, name;
        const bool fitsUstar = SplitUstarName(e.name, prefix, name);
        if (!fitsUstar) {
            // The long-name record's size counts the terminating NUL that is written as its data.
            Header longName = MakeHeader("././@LongLink", "", 0, e.name.size() + 1, 0, 'L', true);
            longName.Seal();
            out.append(longName.bytes, kBlock);
            AppendData(out, e.name + '\0');
            prefix.clear();
            // The header still carries the first 100 characters; readers take the full name from
            // the preceding record.
            name = e.name.substr(0, kNameField);
        }
        std::string data;
        // Folders carry no data and are never read; the first unreadable source stops the whole
        // archive, leaving partial output in out.
        if (!e.IsFolder() && !ReadFileBytes(e.sourcePath, data, error))
            return false;
        Header h = MakeHeader(name, prefix, e.mode, data.size(), e.mtime, e.IsFolder() ? '5' : '0', !fitsUstar);
        // The marker is set before Seal so that the checksum covers it.
        if (e.customPermission)
            h.bytes[kTarCustomPermissionOffset] = kTarCustomPermissionMarker;
        h.Seal();
        out.append(h.bytes, kBlock);
        AppendData(out, data);
    }
    // Two zero blocks end the archive.
    out.append(2 * kBlock, '\0');
    return true;
}

std::string GzipCompress(const std::string& bytes) { return Deflate(bytes, DeflateFormat::Gzip); }
