// Assembles an installation file: launcher, package description (zlib),
// package archive, localised texts (tar.gz), 16-byte trailer.
#pragma once

#include <string>

#include "tools/ks-pack/Manifest.h"

struct PackOptions {
    std::string manifestPath;
    std::string outputPath;
    std::string launcherPath;  // the executable that forms the front of the file
};

// Writes the file through a temporary name and renames it at the end, so a
// failure never leaves a partial output file.
bool PackInstallFile(const PackOptions& options, std::string& error);
