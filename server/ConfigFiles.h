// Actions 8 and 9: the package's configuration files, read from the target
// (FTP server or local folder) into the catalogue's entries and written back
// after the user edited them. A file's place is its path from the package,
// below the package folder, with "\" read as "/".
#pragma once

#include <string>
#include <vector>

class Installer;

// Reads every configuration file, in order, into its catalogue entry (up to
// its first zero byte). True when all were read; otherwise one message has
// been sent: kind 243 for a refused FTP password, else kind 9 with the
// reason. Files not reached keep their contents.
bool RetrieveConfigFiles(Installer& installer);

// Writes `texts` (one per configuration file, in order) and, over FTP, sets
// the package's modes when it names one for each text. A file's entry takes
// its text once it is written. False after a refused FTP password (kind 242,
// nothing more tried), a local file that cannot be created (kind 10) or any
// file that failed (kind 10 for each, the others still tried).
bool SaveConfigFiles(Installer& installer, const std::vector<std::string>& texts);
