// The readers under fuzzing read files, not memory: each input is written to
// a file in a folder private to this process, and whatever a reader writes
// (unpacked descriptions, extracted texts, catalogues) goes below that
// folder too and is cleared before the next input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The process's private folder, made on first use and removed at exit.
const std::string& ScratchFolder();

// Writes the input to one file in the scratch folder and returns its path.
std::string WriteInputFile(std::string_view bytes);

// Writes `section` followed by a trailer that places it as the one section
// `index` (1 description, 2 archive, 3 texts) of an installation file; the
// other sections are empty. Returns the file's path.
std::string WriteInstallFileWithSection(std::string_view section, int index);

// An empty folder below the scratch folder for a reader to write into.
std::string FreshOutputFolder();

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
