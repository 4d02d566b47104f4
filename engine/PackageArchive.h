// The reader for the package archive (section 2 of the installation file)
// by the archive's kind.
#pragma once

#include "package/ArchiveReader.h"
#include "package/SectionTrailer.h"

#include <memory>
#include <string>

// Null for an archive of no known kind.
std::unique_ptr<ArchiveReader> MakeArchiveReader(ArchiveKind kind);

// Opens `reader` on the archive section of the installation file.
bool OpenPackageArchive(ArchiveReader& reader, const std::string& installFilePath, const SectionTrailer& trailer);
