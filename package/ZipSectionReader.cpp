#include "package/ZipSectionReader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The one zip reader of the process; null when none is open.
std::atomic<const ZipSectionReader*> g_slot{nullptr};

struct SectionRange {
    int64_t offset = 0;
    int64_t size = 0;
};

// zziplib's file callbacks see only a descriptor; this table tells them
// which section of the installation file the descriptor stands for. Open is
// told the range to expect before it asks zziplib to open the file, since
// zziplib's open callback sees nothing but the path.
class SectionFiles {
public:
    void Expect(const SectionRange& range) {
        std::lock_guard lock(mutex_);
        expected_ = range;
    }

    int Open(const char* path, int flags) {
        std::lock_guard lock(mutex_);
        if (!expected_) {
            errno = ENOENT;
            return -1;
        }
        const int fd = ::open(path, flags | O_CLOEXEC);
        if (fd >= 0)
            open_[fd] = *expected_;
        expected_.reset();
        return fd;
    }

    std::optional<SectionRange> Find(int fd) {
        std::lock_guard lock(mutex_);
        const auto it = open_.find(fd);
        return it == open_.end() ? std::nullopt : std::optional<SectionRange>(it->second);
    }

    // Closes only descriptors that Open put into the table.
    int Close(int fd) {
        std::lock_guard lock(mutex_);
        if (open_.erase(fd) == 0) {
            errno = EBADF;
            return -1;
        }
        return ::close(fd);
    }

private:
    std::mutex mutex_;
    std::optional<SectionRange> expected_;
    std::map<int, SectionRange> open_;
};

SectionFiles& Files() {
    static SectionFiles files;
    return files;
}

int OpenSection(zzip_char_t* path, int flags, ...) { return Files().Open(path, flags); }

int CloseSection(int fd) { return Files().Close(fd); }

zzip_ssize_t ReadSection(int fd, void* buffer, zzip_size_t count) { return ::read(fd, buffer, count); }

// Positions in and out are relative to the section's start.
zzip_off_t SeekSection(int fd, zzip_off_t offset, int whence) {
    const std::optional<SectionRange> range = Files().Find(fd);
    if (!range) {
        errno = EBADF;
        return -1;
    }
    off_t position = -1;
    switch (whence) {
    case SEEK_SET:
        position = ::lseek(fd, range->offset + offset, SEEK_SET);
        break;
    case SEEK_END:
        position = ::lseek(fd, range->offset + range->size + offset, SEEK_SET);
        break;
    case SEEK_CUR:
        position = ::lseek(fd, offset, SEEK_CUR);
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    return position < 0 ? -1 : position - range->offset;
}

zzip_off_t SectionSize(int fd) {
    const std::optional<SectionRange> range = Files().Find(fd);
    if (!range) {
        errno = EBADF;
        return -1;
    }
    return range->size;
}

// The installation file's own name and nothing else: zziplib would otherwise
// try the name with ".zip" and ".ZIP" added when it cannot be opened.
zzip_strings_t kNoExtensions[] = {nullptr};

}  // namespace

size_t ZipSectionReader::ZipEntryData::Read(void* buffer, size_t size) {
    size = static_cast<size_t>(std::min<uint64_t>(size, remaining_));
    if (size == 0)
        return 0;
    const zzip_ssize_t got = zzip_file_read(file_.get(), buffer, size);
    if (got <= 0)
        return 0;
    remaining_ -= static_cast<uint64_t>(got);
    return static_cast<size_t>(got);
}

ZipSectionReader::~ZipSectionReader() { Close(); }

bool ZipSectionReader::SkipEntryData() { return true; }

bool ZipSectionReader::Open(const std::string& path, int64_t offset, int64_t size) {
    const ZipSectionReader* expected = nullptr;
    if (!g_slot.compare_exchange_strong(expected, this))
        return false;  // another zip reader (or this one) is open: refuse, do not wait
    ownsSlot_ = true;

    // Flags 0: no memory mapping, which would bypass the shifted seeks.
    zzip_init_io(&io_, 0);
    io_.fd.open = &OpenSection;
    io_.fd.close = &CloseSection;
    io_.fd.read = &ReadSection;
    io_.fd.seeks = &SeekSection;
    io_.fd.filesize = &SectionSize;

    // A negative size (unordered trailer offsets) is an empty section.
    Files().Expect({offset, std::max<int64_t>(size, 0)});
    // zziplib closes the file itself when it cannot read the directory.
    zzip_error_t error = ZZIP_NO_ERROR;
    directory_.reset(zzip_dir_open_ext_io(path.c_str(), &error, kNoExtensions, &io_));
    unreadable_ = directory_ == nullptr;
    return true;
}

bool ZipSectionReader::Close() {
    entryData_.reset();
    bool ok = true;
    if (directory_)
        ok = zzip_dir_close(directory_.release()) == 0;
    if (ownsSlot_) {
        ownsSlot_ = false;
        g_slot.store(nullptr);
    }
    return ok;
}

bool ZipSectionReader::NextEntry(ArchiveEntryInfo& info) {
    entryData_.reset();
    ZZIP_DIRENT entry{};
    if (!directory_ || zzip_dir_read(directory_.get(), &entry) == 0)
        return false;
    info = ArchiveEntryInfo{};
    info.name = entry.d_name;
    // zziplib hands the 32-bit unpacked size out as an int.
    info.size = static_cast<uint32_t>(entry.st_size);
    if (ZZIP_FILE* file = zzip_file_open(directory_.get(), entry.d_name, O_RDONLY))
        entryData_ = std::make_unique<ZipEntryData>(file, info.size);
    return true;
}

EntryDataReader* ZipSectionReader::EntryData() { return entryData_.get(); }
