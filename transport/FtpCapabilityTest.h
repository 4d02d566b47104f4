// The first stage of the pre-install check of a remote installation: proves
// on the user's FTP account what the installation will need. Enters the FTP
// folder, notices a previous installation, makes the work folders, uploads
// the test file (finding a data-connection mode that gets through), uploads
// it again over itself, deletes it and removes the tmp folder.
//
// What it finds stays where the installation reads it: the five capability
// flags in the installer's serverCaps, packageFolderExists, the data
// connection mode (SetFTPActiveMode, saved with the settings) and the chmod
// quoting that the work folders chose.
#pragma once

#include <string>

class CCheckListener;
class CCurlClient;
class Installer;
class InstallerWorkerThread;
struct InstallSettings;

// What the stages of the pre-install check work with.
struct CheckContext {
    Installer& installer;
    const InstallSettings& settings;
    InstallerWorkerThread& worker;
    CCheckListener& listener;
    CCurlClient& client;  // open for the whole check
};

// Reports each stage to the listener. False when a capability is missing or
// the server cannot be used: then `error` holds the server's or the
// transfer's words, `capabilityFailure` tells whether the FTP folder had been
// entered (the capability flags then say what is missing), and `silent` that
// the worker was asked to stop, which is never reported.
bool TestFTPCapabilities(const CheckContext& check, std::string& error, bool& capabilityFailure, bool& silent);
