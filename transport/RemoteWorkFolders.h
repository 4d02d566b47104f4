// The folder operations of an installation onto an FTP server: work folders
// with the probe of SITE chmod, the tmp, mode-test and Loader folders, and
// files placed in the work folder. Each works over a client that the caller
// has opened, relative to the FTP folder of the settings it is given, and
// logs its progress with addresses that carry no password. The local
// variants live in engine/LocalWorkFolders.h.
#pragma once

#include "engine/InstallSettings.h"

#include <curl/curl.h>

#include <string>

class CCurlClient;
class Installer;
struct NamedBlock;

// Makes the package, work and tmp folders that are missing and lists the new
// ones in createdFolders; then tries SITE chmod 777 on the tmp folder (the
// first time in both forms of the path, keeping the one that works) and sets
// testsDone entry 2. On failure `error` holds the transfer's text and
// `lastResponse` the server's last reply.
bool CreateWorkFolders(Installer& installer, const InstallSettings& settings, CCurlClient& client, std::string& error,
                       std::string& lastResponse);

// Removes the tmp folder when the work folders were made; clears testsDone
// entry 2 on success.
bool RemoveTmpFolder(Installer& installer, const InstallSettings& settings, CCurlClient& client);

// Makes the mode-test folder unless it is there; an existing one counts as
// success.
CURLcode CreateModeTestFolder(Installer& installer, const InstallSettings& settings, CCurlClient& client);

// Makes the Loader folder unless it is there and, where chmod works, opens it
// to the web server. True when the web server can be expected to write into
// it: chmod works, or the folder was there before.
bool CreateLoaderFolder(Installer& installer, const InstallSettings& settings, CCurlClient& client);

// Uploads `file` into the work folder and lists it in ftpCreatedFiles as
// temporary. A file without a name is not placed; one whose name is not a
// plain file name is skipped and logged. On failure `error` holds the
// transfer's text.
CURLcode UploadWorkFile(Installer& installer, const InstallSettings& settings, CCurlClient& client,
                        const NamedBlock& file, bool retry, std::string& error);

// Uploads the first utility file, the file the capability test works with.
CURLcode UploadTestFile(Installer& installer, const InstallSettings& settings, CCurlClient& client, bool retry,
                        std::string& error);
