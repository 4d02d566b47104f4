// Assembles an installation file: launcher, installer program, package
// description (zlib), package archive, localised texts (tar.gz), 16-byte
// trailer. The trailer's first offset is where the installer program starts;
// without one it equals the second, so the installer's range is empty.
#pragma once

#include <string>

#include "tools/ks-pack/Manifest.h"

// The sections of an installation file in file order.
struct InstallFileSections {
    std::string launcher;
    std::string setup;        // empty: the file carries no installer program
    std::string description;  // zlib stream of the data tree
    std::string archive;
    std::string texts;
};

// The whole file: the sections one after the other, then the trailer that
// locates them. False when the trailer's 32-bit offsets cannot reach the end.
bool AssembleInstallFile(const InstallFileSections& sections, std::string& file, std::string& error);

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
