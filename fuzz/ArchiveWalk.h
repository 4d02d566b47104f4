// Walks a package archive the way the local installation and the upload do:
// every entry in order, its data read in full or passed over.
#pragma once

#include "package/ArchiveReader.h"

#include <cstdint>
#include <string>

namespace fuzz {

// Opens the whole file at `path` as the archive section and walks it;
// `readDataOf` picks, by entry index, the entries whose data is read rather
// than skipped. Aborts when a reader breaks its word: an entry's data longer
// than its size, or a name that is empty. Returns the entries seen.
int WalkArchive(ArchiveReader& reader, const std::string& path, int64_t size, uint64_t readDataOf);

}  // namespace fuzz
