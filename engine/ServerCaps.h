// What the tests found out about the target server. A plain record: an
// operation copies it, changes the copy and writes the whole copy back.
#pragma once

#include <cstdint>
#include <string>

struct ServerCaps {
    bool ftpCanCreateFolder = false;
    bool ftpCanUpload = false;
    bool ftpCanRemoveFolder = false;
    bool ftpCanDelete = false;
    bool ftpCanOverwrite = false;
    bool chmodQuoted = false;
    bool chmodTested = false;
    bool threadSafe = false;
    bool cgi = false;
    bool debugBuild = false;
    bool safeMode = false;
    bool loadersPresent = false;
    bool loaderInIni = false;
    bool gzipOk = false;
    bool unzipOk = false;
    bool dlAvailable = false;
    bool extensionDirExists = false;
    bool urlOpenAllowed = false;
    bool webCanWrite = false;
    bool webCanAppend = false;
    bool chmodWorks = false;
    bool dbgInstalled = false;
    bool sourceGuardianInstalled = false;
    std::string serverSoftware;   // "Apache", "IIS" or "Unknown"
    std::string osName;           // at most 9 characters
    std::string machine;          // at most 9 characters
    std::string uname;            // at most 1023 characters
    std::string phpVersionText;   // at most 255 characters
    std::string extensionDir;     // at most 255 characters
    std::string uploadedFileMode = "644";
    std::string uploadedFolderMode = "755";
    int32_t loaderMajor = 0;
    int32_t loaderMinor = 0;
    int32_t phpMajor = 0;
    int32_t phpMinor = 0;
    int32_t phpRelease = 0;
};
