// One way to walk the package archive (section 2 of the installation file)
// in place, whatever its kind: a gzip-compressed tar or a zip. The local
// installation and the upload both read the archive through this interface.
//
// Names are reported as stored. A reader never checks whether a name is safe
// to use as a path; whoever turns names into paths must skip the names that
// IsSafeArchiveEntryName (package/EntryNames.h) refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ArchiveEntryInfo {
    // Path inside the archive with "/" separators; folder entries end in "/".
    // Never cut short, however long the stored name is.
    std::string name;
    // Bytes of the entry's data.
    uint64_t size = 0;
    // File type letter and the three rwx triples as a file listing shows
    // them ("drwxrwxrwt", "-rwsr-xr-x"); gzip-compressed tar only.
    std::string modeText;
    // The permission bits (mode & 0777) in octal ("755"); gzip-compressed tar only.
    std::string modeOctal;
    // The packager marked the entry as one whose permissions the package
    // sets itself.
    bool customPermission = false;
};

// The data of the current entry.
class EntryDataReader {
public:
    virtual ~EntryDataReader() = default;
    // Copies up to `size` bytes into `buffer`; 0 at the end of the entry and
    // once the data cannot be read any further.
    virtual size_t Read(void* buffer, size_t size) = 0;
};

// The operations keep this order; both implementations follow it. A reader
// closes itself when it is destroyed.
class ArchiveReader {
public:
    virtual ~ArchiveReader() = default;

    // Passes over the current entry's data unread. True when that worked out.
    virtual bool SkipEntryData() = 0;
    // Opens the archive stored in [offset, offset + size) of the installation
    // file at `path`. At most one reader of each kind is open in the process
    // at a time; a second Open returns false at once instead of waiting.
    virtual bool Open(const std::string& path, int64_t offset, int64_t size) = 0;
    virtual bool Close() = 0;
    // Moves to the next entry and describes it in `info`. False at the end of
    // the archive and when the archive cannot be read any further.
    virtual bool NextEntry(ArchiveEntryInfo& info) = 0;
    // The current entry's data; null when there is none to read. Owned by the
    // reader and valid until the next NextEntry or Close.
    virtual EntryDataReader* EntryData() = 0;
    // Once NextEntry has returned false: whether the walk stopped on damage
    // (a bad header, data cut short, a directory that cannot be read) rather
    // than at the archive's end. Whatever came after the damage is lost.
    virtual bool StoppedOnError() const = 0;
};
