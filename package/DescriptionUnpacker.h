// Unpacks section 1 (the zlib-compressed package description) into a file
// next to the program.
#pragma once

#include <string>

#include "package/SectionTrailer.h"

inline constexpr const char* kUnpackedDescriptionName = "telvane_installer_packager_unpack_tmp";

// Writes the inflated description to `programFolder` + the fixed name and
// returns that path in `descriptionPath`. False only when the installation
// file cannot be opened (the path is then left alone). A damaged stream
// gives a truncated file without complaint.
bool UnpackDescription(const SectionTrailer& trailer, const std::string& programFolder,
                       std::string& descriptionPath);
