#include "package/TarSection.h"

#include "package/TarLongRecord.h"
#include "package/TarNumber.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <malloc.h>

namespace {

// The one tar reader of the process; null when none is open.
std::atomic<TarSection*> g_slot{nullptr};
// What libtar gets as the descriptor of the slot's stream. Never handed to
// the operating system.
constexpr int kSlotDescriptor = 0x7A75;

std::string Field(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

std::string EntryName(const TAR* tar) {
    const tar_header& h = tar->th_buf;
    if (h.gnu_longname != nullptr) {
        // libtar does not promise a terminating NUL in the long-name blocks;
        // never read past its allocation.
        return std::string(h.gnu_longname, strnlen(h.gnu_longname, malloc_usable_size(h.gnu_longname)));
    }
    if (h.prefix[0] != '\0')
        return Field(h.prefix, T_PREFIXLEN) + "/" + Field(h.name, T_NAMELEN);
    return Field(h.name, T_NAMELEN);
}

}  // namespace

tartype_t TarSection::kSlotType = {&TarSection::SlotOpen, &TarSection::SlotClose, &TarSection::SlotRead,
                                   &TarSection::SlotWrite};

int TarSection::SlotOpen(const char*, int flags, ...) {
    const TarSection* owner = g_slot.load();
    if (owner == nullptr || owner->stream_ == nullptr || (flags & O_ACCMODE) != O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return kSlotDescriptor;
}

int TarSection::SlotClose(int fd) {
    if (fd != kSlotDescriptor) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

ssize_t TarSection::SlotRead(int fd, void* buffer, size_t count) {
    TarSection* owner = g_slot.load();
    if (fd != kSlotDescriptor || owner == nullptr || owner->stream_ == nullptr) {
        errno = EBADF;
        return -1;
    }
    return owner->ReadForLibtar(buffer, count);
}

ssize_t TarSection::ReadForLibtar(void* buffer, size_t count) {
    const size_t got = stream_->Read(buffer, count);
    if (readingHeader_ && got == T_BLOCKSIZE && !PassHeaderBlock(static_cast<const unsigned char*>(buffer))) {
        errno = EFBIG;  // th_read gives up before its malloc
        return -1;
    }
    return static_cast<ssize_t>(got);
}

bool TarSection::PassHeaderBlock(const unsigned char* block) {
    if (longRecordBlocksLeft_ > 0) {
        --longRecordBlocksLeft_;
        return true;
    }
    if (!IsLongRecord(block))
        return true;
    const uint32_t size = LongRecordSize(block);
    longRecordBlocksLeft_ = size / T_BLOCKSIZE + (size % T_BLOCKSIZE != 0 ? 1 : 0);
    return size <= kMaxLongRecordBytes;
}

ssize_t TarSection::SlotWrite(int, const void*, size_t) {
    errno = EBADF;  // sections are read only
    return -1;
}

bool TarSection::IsAnyOpen() { return g_slot.load() != nullptr; }

TarSection::~TarSection() { Close(); }

bool TarSection::Open(const std::string& path, int64_t offset, int64_t size) {
    TarSection* expected = nullptr;
    if (!g_slot.compare_exchange_strong(expected, this))
        return false;  // another reader (or this one) is open: fail, do not wait
    ownsSlot_ = true;
    stoppedOnError_ = false;
    dataUnread_ = 0;
    dataBroken_ = false;
    dataCutShort_ = false;
    blockPos_ = blockEnd_ = 0;

    path_ = path;
    stream_ = std::make_unique<GzipSectionStream>(path_, offset, size);
    if (!stream_->IsOpen() || tar_open(&tar_, path_.c_str(), &kSlotType, O_RDONLY, 0, 0) != 0) {
        tar_ = nullptr;
        ReleaseSlot();
        return false;
    }
    return true;
}

void TarSection::ReleaseSlot() {
    stream_.reset();
    if (ownsSlot_) {
        ownsSlot_ = false;
        g_slot.store(nullptr);
    }
}

bool TarSection::Close() {
    bool ok = true;
    if (tar_ != nullptr) {
        // The long names of the last header are libtar's to free on the next
        // th_read, which will not come; free them here so nothing leaks.
        std::free(tar_->th_buf.gnu_longname);
        std::free(tar_->th_buf.gnu_longlink);
        tar_->th_buf.gnu_longname = nullptr;
        tar_->th_buf.gnu_longlink = nullptr;
        ok = tar_close(tar_) == 0;
        tar_ = nullptr;
    }
    ReleaseSlot();
    dataUnread_ = 0;
    blockPos_ = blockEnd_ = 0;
    return ok;
}

bool TarSection::NextEntry(TarEntryInfo& info) {
    if (tar_ == nullptr)
        return false;
    if (dataUnread_ > 0 || blockPos_ < blockEnd_)
        SkipData();
    dataBroken_ = false;
    blockPos_ = blockEnd_ = 0;

    readingHeader_ = true;
    longRecordBlocksLeft_ = 0;
    const int rc = th_read(tar_);
    readingHeader_ = false;
    if (rc != 0) {
        // 1: two zero blocks or the end of the data; -1: bad checksum, short
        // header, unreadable or oversized long name. The end of the data is
        // no clean end when the data was cut short.
        stoppedOnError_ = rc < 0 || dataCutShort_ || stream_->Damaged();
        return false;
    }
    const tar_header& h = tar_->th_buf;
    info.name = EntryName(tar_);
    info.size = ParseTarNumber(h.size, sizeof h.size);
    info.mode = static_cast<uint32_t>(ParseTarNumber(h.mode, sizeof h.mode));
    info.typeFlag = h.typeflag;
    info.customPermissionMarker = h.padding[0];
    dataUnread_ = info.size;
    return true;
}

bool TarSection::ReadBlock() {
    const auto got = tar_block_read(tar_, block_);
    if (got != static_cast<ssize_t>(T_BLOCKSIZE)) {
        // A short block ends the entry; whatever it held is not handed out.
        dataBroken_ = true;
        dataCutShort_ = true;
        dataUnread_ = 0;
        blockPos_ = blockEnd_ = 0;
        return false;
    }
    blockPos_ = 0;
    blockEnd_ = static_cast<size_t>(std::min<uint64_t>(T_BLOCKSIZE, dataUnread_));
    dataUnread_ -= blockEnd_;
    return true;
}

size_t TarSection::ReadData(void* buffer, size_t count) {
    if (tar_ == nullptr)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t delivered = 0;
    while (delivered < count) {
        if (blockPos_ == blockEnd_ && (dataUnread_ == 0 || !ReadBlock()))
            break;
        const size_t n = std::min(count - delivered, blockEnd_ - blockPos_);
        std::memcpy(out + delivered, block_ + blockPos_, n);
        blockPos_ += n;
        delivered += n;
    }
    return delivered;
}

bool TarSection::SkipData() {
    if (tar_ == nullptr)
        return false;
    blockPos_ = blockEnd_;
    while (dataUnread_ > 0)
        if (!ReadBlock())
            break;
    blockPos_ = blockEnd_ = 0;
    return !dataBroken_;
}
