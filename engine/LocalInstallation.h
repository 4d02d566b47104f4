// Action 1 for a local target: writes the package archive's files below the
// local folder, with progress, skipping what this run already wrote, so
// that a retry resumes where the last attempt failed.
#pragma once

class Installer;
class InstallerWorkerThread;

// True when every entry is in place. A failure has been reported to the
// installer's progress face with kind 2 before false comes back; a stop
// request ends it with false and no report.
bool InstallLocally(Installer& installer, InstallerWorkerThread& worker);
