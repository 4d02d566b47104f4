/*
 * Chooses the section reader for the archive's kind and opens it on the archive's byte range
 * inside the installation file.
 */
#include "engine/PackageArchive.h"

#include "package/TarGzSectionReader.h"
#include "package/ZipSectionReader.h"

std::unique_ptr<ArchiveReader> MakeArchiveReader(ArchiveKind kind) {
    switch (kind) {
    case ArchiveKind::TarGz:
        return std::make_unique<TarGzSectionReader>();
    case ArchiveKind::Zip:
        return std::make_unique<ZipSectionReader>();
    // An unknown kind falls through to the null return.
    case ArchiveKind::Unknown:
        break;
    }
    return nullptr;
}

bool OpenPackageArchive(ArchiveReader& reader, const std::string& installFilePath, const SectionTrailer& trailer) {
    return reader.Open(installFilePath, trailer.archiveOffset(), trailer.archiveSize());
}
