// Placing the package's script files in the work folder: over FTP for a
// remote installation, on disk for a local one. Each placed file is listed
// in ftpCreatedFiles, so that tidying and removal take it away again.
#pragma once

#include "engine/InstallSettings.h"

#include <string>

class CCurlClient;
class Installer;
struct NamedBlock;

// Writes `file` into the work folder; remote writes go over `client` (which
// the caller may have opened, to share its connection). A name that is not
// a plain file name is skipped and logged. False with `error` set when the
// file cannot be written.
bool PlaceScriptFile(Installer& installer, const InstallSettings& settings, CCurlClient& client,
                     const NamedBlock& file, std::string& error);

// The second utility file and the setup key, beside the first. On failure
// `error` holds the text for the user and `logText` the log's.
bool WriteUtilityFile2(Installer& installer, const InstallSettings& settings, CCurlClient& client, std::string& error,
                       std::string& logText);
