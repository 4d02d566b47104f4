// A tar archive read in place from one section of the installation file,
// through libtar on top of a GzipSectionStream (gzip-compressed or plain).
//
// Only one TarSection may be open in the process at a time: a process-wide
// slot guards it, and a second Open fails at once instead of waiting. The
// slot is also how libtar's callbacks, which only see an int descriptor, find
// the stream to read from. Both the extraction of the localised texts
// (section 3) and the package archive reader (section 2) sit on this class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <libtar.h>

#include "package/GzipSectionStream.h"

struct TarEntryInfo {
    // Path inside the archive: prefix "/" name when the header's prefix field
    // is not empty, otherwise the name field; a GNU long name ('L' header)
    // read by libtar replaces both. Folder entries normally end in "/".
    std::string name;
    // Bytes of the entry's data, from the octal size field.
    uint64_t size = 0;
    // The octal mode field as stored (permission bits, possibly type bits).
    uint32_t mode = 0;
    // The type flag byte ('0' or '\0' file, '5' folder, '2' symlink ...).
    char typeFlag = '\0';
    // Byte 500 of the header, the first byte of the padding after the prefix
    // field. Our packager puts 'T' there for entries with a custom
    // permission; '\0' when absent.
    char customPermissionMarker = '\0';
};

class TarSection {
public:
    static constexpr size_t kBlockSize = T_BLOCKSIZE;

    TarSection() = default;
    ~TarSection();
    // The process-wide slot points at this object while it is open.
    TarSection(const TarSection&) = delete;
    TarSection& operator=(const TarSection&) = delete;

    // Whether any TarSection in the process is open right now.
    static bool IsAnyOpen();

    // Opens the tar stored in [offset, offset + size) of the file at `path`.
    // False when another TarSection is open (also this one) or when the file
    // cannot be opened. Header checksums must match; the "ustar" magic is not
    // required.
    bool Open(const std::string& path, int64_t offset, int64_t size);
    bool IsOpen() const { return tar_ != nullptr; }

    // Reads the next header. Data of the previous entry that was neither read
    // nor skipped is skipped first. False at the end of the archive and on a
    // damaged or truncated archive; StoppedOnError() tells them apart. Damage
    // is a bad header, entry data cut short, compressed data that ends early
    // or does not decode, and a long-name or long-link record longer than any
    // path (libtar never gets to allocate it).
    bool NextEntry(TarEntryInfo& info);
    bool StoppedOnError() const { return stoppedOnError_; }

    // Reads the current entry's data in 512-byte tar blocks and hands out at
    // most the entry's size in all. 0 at the end of the entry; a short block
    // ends the entry early.
    size_t ReadData(void* buffer, size_t count);
    // Reads and discards the rest of the current entry's data. True when the
    // entry's whole size was consumed.
    bool SkipData();

    // Closes the tar and the installation file and frees the slot. True when
    // nothing was open or libtar closed cleanly.
    bool Close();

private:
    static int SlotOpen(const char* path, int flags, ...);
    static int SlotClose(int fd);
    static ssize_t SlotRead(int fd, void* buffer, size_t count);
    static ssize_t SlotWrite(int fd, const void* buffer, size_t count);
    static tartype_t kSlotType;

    ssize_t ReadForLibtar(void* buffer, size_t count);
    // False for an oversized long record's header.
    bool PassHeaderBlock(const unsigned char* block);
    void ReleaseSlot();
    bool ReadBlock();

    std::string path_;  // libtar may keep a pointer to the name while open
    std::unique_ptr<GzipSectionStream> stream_;
    TAR* tar_ = nullptr;
    bool ownsSlot_ = false;
    bool stoppedOnError_ = false;
    // While th_read runs, every block it reads is a header, except the
    // blocks of a long record's data.
    bool readingHeader_ = false;
    uint32_t longRecordBlocksLeft_ = 0;

    // Current entry's data: bytes not yet read from the stream, the block in
    // hand and the part of it still to hand out.
    uint64_t dataUnread_ = 0;
    bool dataBroken_ = false;
    bool dataCutShort_ = false;  // some entry's data ended early
    unsigned char block_[T_BLOCKSIZE] = {};
    size_t blockPos_ = 0;
    size_t blockEnd_ = 0;
};
