// The downloaded Loader archive, walked entry by entry. Only files that lie
// below the Loader folder are handed out: a member with an absolute name, a
// ".." component, a control character or a place outside "telvane/" is
// skipped and logged, so neither the local unpacking nor the upload can put
// anything elsewhere.
#pragma once

#include "engine/TransferInterfaces.h"
#include "package/ArchiveReader.h"
#include "package/TarGzSectionReader.h"

#include <cstdint>
#include <string>

class Installer;

class LoaderArchive {
public:
    // `logSkipped`: whether each skipped member gets a log line.
    explicit LoaderArchive(Installer& installer, bool logSkipped = true)
        : installer_(installer), logSkipped_(logSkipped) {}

    // False when the file cannot be opened as a gzip-compressed tar.
    bool Open(const std::string& path);
    // Moves to the next file that may be placed. False at the end.
    bool Next(ArchiveEntryInfo& info);
    EntryDataReader& Data() { return *reader_.EntryData(); }
    // The bytes of every file that may be placed.
    static bool TotalSize(Installer& installer, const std::string& path, int64_t& total);

private:
    Installer& installer_;
    const bool logSkipped_;
    TarGzSectionReader reader_;
};

// Whether an archive member may be written: a safe relative name inside the
// Loader folder ("telvane/..."), naming a file rather than a folder.
bool IsLoaderMemberName(const std::string& name);

// One archive entry's data as the source of an upload.
class EntryUploadSource final : public CUploadSource {
public:
    explicit EntryUploadSource(EntryDataReader& data) : data_(data) {}
    std::size_t BytesRead() const override { return handedOut_; }
    std::size_t Read(char* destination, std::size_t size, std::size_t count) override {
        const std::size_t n = data_.Read(destination, size * count);
        handedOut_ += n;
        return n;
    }

private:
    EntryDataReader& data_;
    std::size_t handedOut_ = 0;
};
