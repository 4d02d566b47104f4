/*
 * Adapts TarSection's walk to the ArchiveReader interface. Open, SkipEntryData and NextEntry pass
 * straight to the one TarSection member, and NextEntry turns each header into listing fields.
 * onEntry_ records whether the last NextEntry found an entry, so EntryData hands out the data
 * reader only between a successful NextEntry and the end of the walk or Close.
 */
#include "package/TarGzSectionReader.h"

#include "package/ArchiveModeText.h"

namespace {

// The listing letter for a tar type flag. Hard links, contiguous files and
// plain files all list as files.
char TypeLetter(char typeFlag) {
    switch (typeFlag) {
    case '5':
        return 'd';
    case '3':
        return 'c';
    case '4':
        return 'b';
    case '2':
        return 'l';
    case '6':
        return 'p';
    default:
        return '-';
    }
}

bool IsCustomPermissionMarker(char marker) { return marker == 'T' || marker == 't'; }

}  // namespace

bool TarGzSectionReader::SkipEntryData() { return tar_.SkipData(); }

bool TarGzSectionReader::Open(const std::string& path, int64_t offset, int64_t size) {
    return tar_.Open(path, offset, size);
}

bool TarGzSectionReader::Close() {
    // Cleared before the tar closes, so EntryData returns null even when tar_close fails.
    onEntry_ = false;
    return tar_.Close();
}

bool TarGzSectionReader::NextEntry(ArchiveEntryInfo& info) {
    TarEntryInfo entry;
    onEntry_ = tar_.NextEntry(entry);
    if (!onEntry_)
        return false;
    info.name = std::move(entry.name);
    info.size = entry.size;
    info.modeText = ModeText(TypeLetter(entry.typeFlag), entry.mode);
    info.modeOctal = ModeOctal(entry.mode);
    // Only 'T' or 't' counts; any other byte, NUL included, means no custom permission.
    info.customPermission = IsCustomPermissionMarker(entry.customPermissionMarker);
    return true;
}

EntryDataReader* TarGzSectionReader::EntryData() { return onEntry_ ? &entryData_ : nullptr; }
