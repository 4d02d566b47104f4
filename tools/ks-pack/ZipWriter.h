// Writes zip archives (deflate, Unix permissions in the external attributes).
// An entry with a custom permission carries the file comment "T".
#pragma once

#include <string>
#include <vector>

#include "tools/ks-pack/ArchiveEntries.h"

bool WriteZip(const std::vector<ArchiveEntry>& entries, std::string& out, std::string& error);
