// The package archive of kind 1 (gzip-compressed tar), read in place from
// its section through TarSection. It shares TarSection's single slot with
// the extraction of the localised texts: while either is open, opening the
// other fails.
#pragma once

#include "package/ArchiveReader.h"
#include "package/TarSection.h"

class TarGzSectionReader final : public ArchiveReader {
public:
    TarGzSectionReader() = default;
    // The TarSection member closes the tar when the reader goes away.
    TarGzSectionReader(const TarGzSectionReader&) = delete;
    TarGzSectionReader& operator=(const TarGzSectionReader&) = delete;

    bool SkipEntryData() override;
    bool Open(const std::string& path, int64_t offset, int64_t size) override;
    bool Close() override;
    bool NextEntry(ArchiveEntryInfo& info) override;
    // Present for every entry of the walk (a folder simply has no data).
    EntryDataReader* EntryData() override;
    bool StoppedOnError() const override { return tar_.StoppedOnError(); }

private:
    class TarEntryData final : public EntryDataReader {
    public:
        explicit TarEntryData(TarSection& tar) : tar_(tar) {}
        size_t Read(void* buffer, size_t size) override { return tar_.ReadData(buffer, size); }

    private:
        TarSection& tar_;
    };

    TarSection tar_;
    TarEntryData entryData_{tar_};
    bool onEntry_ = false;
};
