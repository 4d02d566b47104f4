// The process-wide switches that change how every FTP transfer behaves.
// They are written while no transfer of the upload pool runs and read by the
// transfers afterwards; atomics (and a lock for the texts) keep that free of
// data races.
#pragma once

#include <string>

// Active data connections when true, passive (EPSV, then PASV) when false.
// Returns the mode that was set before.
bool SetFTPActiveMode(bool active);
bool FTPActiveMode();

// Whether SITE chmod sends its path in double quotes. Some servers only
// accept the quoted form for names with spaces, others only the bare one;
// work-folder creation tries both and keeps the one that worked.
void SetQuoteChmodPaths(bool quote);
bool QuoteChmodPaths();

// The permissions the web server gives to what the FTP user creates (three
// octal digits each, empty at start); the upload pool sets them on what it
// uploads. The server probe writes them.
struct UploadedPermissions {
    std::string file;
    std::string folder;
};
void SetUploadedPermissions(const UploadedPermissions& permissions);
UploadedPermissions CurrentUploadedPermissions();
