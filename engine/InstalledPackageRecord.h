// The record of a package installed by an earlier run, for its removal: the
// run that installed it kept its record in memory only, so it is made again
// from the package archive, as the upload or the unpacking would have made
// it.
#pragma once

#include <string>

class Installer;

// Records every folder and file of the package archive below the target in
// the log, as created and done, parent folders first, and lists the package
// folder as a kept created folder (removed once it is empty). False, with
// `error` set, when the archive cannot be read.
bool RecordInstalledPackage(Installer& installer, std::string& error);
