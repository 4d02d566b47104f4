// Assembles an installation file: launcher, installer program, package
// description (zlib), package archive, localised texts (tar.gz), 16-byte
// trailer. The trailer's first offset is where the installer program starts;
// without one it equals the second, so the installer's range is empty.
#pragma once

#include <string>

#include "tools/ks-pack/Manifest.h"

struct PackOptions {
    std::string manifestPath;
    std::string outputPath;
    std::string launcherPath;  // the executable that forms the front of the file
    std::string setupPath;     // the installer program the launcher runs; empty: none
    std::string serverScriptsFolder = {};  // default PHP files for the web server; empty: none
};

// Writes the file through a temporary name and renames it at the end, so a
// failure never leaves a partial output file.
bool PackInstallFile(const PackOptions& options, std::string& error);
