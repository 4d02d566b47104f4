// Extraction of section 3, the localised text files (a gzip-compressed tar),
// below the program folder in "locale-files/", recording the language codes
// of its folders in the LocaleFileFinder.
#pragma once

#include <string>
#include <vector>

#include "package/LocaleFileFinder.h"
#include "package/SectionTrailer.h"

inline constexpr const char* kLocaleFilesFolder = "locale-files/";
inline constexpr size_t kLocalisedTextsCopyChunk = 8192;

// Extracts section 3 to `programFolder` + "locale-files/" and sets the
// finder's base folder to that. A folder entry whose name has exactly two
// slashes (./de/) adds the text between the first and the last slash to the
// finder's languages. Entries whose names fail IsSafeArchiveEntryName
// (package/EntryNames.h) are skipped with their data and listed in
// `skippedNames` (when given) for the log. True at the end of the tar;
// false when another tar reader is open, the tar cannot be opened, a file
// cannot be created, or the tar is damaged (what came before it stays).
bool ExtractLocalisedTexts(const SectionTrailer& trailer, const std::string& programFolder, LocaleFileFinder& finder,
                           std::vector<std::string>* skippedNames = nullptr);
