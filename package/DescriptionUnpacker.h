// Unpacks section 1 (the zlib-compressed package description) into a file
// next to the program.
#pragma once

#include <cstdint>
#include <string>

#include "package/SectionTrailer.h"

inline constexpr const char* kUnpackedDescriptionName = "telvane_installer_packager_unpack_tmp";
// Real descriptions inflate to a few megabytes; this leaves room for any of
// them and stops a small section from filling the disk.
inline constexpr uint64_t kMaxDescriptionBytes = uint64_t{256} << 20;

enum class DescriptionUnpack {
    Unpacked,
    CannotOpen,  // the installation file cannot be opened
    TooLarge,    // it inflates past kMaxDescriptionBytes: the file is damaged
};

// Writes the inflated description to `programFolder` + the fixed name and
// returns that path in `descriptionPath`; the path is left alone unless
// Unpacked, and a description too large is not kept. A damaged stream gives
// a truncated file without complaint.
DescriptionUnpack UnpackDescription(const SectionTrailer& trailer, const std::string& programFolder,
                                    std::string& descriptionPath);
