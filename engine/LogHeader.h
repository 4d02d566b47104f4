// The lines at the top of every log that tell which build installed which
// package, so that a report can be read without asking the user.
#pragma once

#include <cstdint>
#include <string>

struct LogHeader {
    std::string packageName;
    std::string packagerVersion;
    std::string programVersion;
    std::string stubMajorVersion;  // the launcher's version, as it passes it on the command line
    std::string stubMinorVersion;
    std::string productVersion;
    std::string packageFolderName;
    std::int64_t itemCount = 0;
    std::int64_t byteCount = 0;
    bool hasEncodedFiles = false;
    bool allBinary = false;
    bool uploadAsArchive = false;
    bool permsWarning = false;
    bool useServerPerms = false;
    std::int64_t packageId = 0;
};

// Thirteen "name:<TAB>value" lines followed by two empty lines.
std::string FormatLogHeader(const LogHeader& header);
