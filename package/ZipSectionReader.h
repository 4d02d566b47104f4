// The package archive of kind 2 (zip), read in place from its section
// through zziplib. zziplib is handed file operations that present the
// section as a whole file: seeks are shifted by the section's offset, the end
// of the section is the end of the file, and the file size is the section's
// size.
//
// Only one ZipSectionReader may be open in the process at a time; a second
// Open is refused at once instead of waiting.
#pragma once

#include <cstdint>
#include <memory>

#include <zzip/plugin.h>
#include <zzip/zzip.h>

#include "package/ArchiveReader.h"

class ZipSectionReader final : public ArchiveReader {
public:
    ZipSectionReader() = default;
    ~ZipSectionReader() override;
    // zziplib keeps a pointer to io_ while the zip is open.
    ZipSectionReader(const ZipSectionReader&) = delete;
    ZipSectionReader& operator=(const ZipSectionReader&) = delete;

    // Nothing to do: the next entry is opened by name from the directory.
    bool SkipEntryData() override;
    // False only when a zip reader (this one included) is open already. A
    // directory that cannot be read (no file, no zip, a damaged directory)
    // still opens; the walk then ends at once, stopped on error.
    bool Open(const std::string& path, int64_t offset, int64_t size) override;
    bool Close() override;
    bool NextEntry(ArchiveEntryInfo& info) override;
    // Null when the current entry could not be opened for reading.
    EntryDataReader* EntryData() override;
    // The directory could not be read. Damage inside an entry shows as its
    // missing or short data instead.
    bool StoppedOnError() const override { return unreadable_; }

private:
    struct DirectoryCloser {
        void operator()(ZZIP_DIR* dir) const { zzip_dir_close(dir); }
    };

    // Hands out at most the size the walk reported for the entry: the data
    // is opened by name, and in a damaged directory that names two entries
    // alike the second one gets the first one's data, however long.
    class ZipEntryData final : public EntryDataReader {
    public:
        ZipEntryData(ZZIP_FILE* file, uint64_t size) : file_(file), remaining_(size) {}
        size_t Read(void* buffer, size_t size) override;

    private:
        struct FileCloser {
            void operator()(ZZIP_FILE* file) const { zzip_file_close(file); }
        };
        std::unique_ptr<ZZIP_FILE, FileCloser> file_;
        uint64_t remaining_;
    };

    zzip_plugin_io_handlers io_{};
    // Declared after the directory: an open entry goes before its directory.
    std::unique_ptr<ZZIP_DIR, DirectoryCloser> directory_;
    std::unique_ptr<ZipEntryData> entryData_;
    bool ownsSlot_ = false;
    bool unreadable_ = false;
};
