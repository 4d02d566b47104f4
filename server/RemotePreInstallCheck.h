// The pre-install check of an installation onto an FTP server: the capability
// test, the work folders, the utility files and the web folder search.
#pragma once

class Installer;
class InstallerWorkerThread;

// Reports through the check listener of the worker's arguments.
void RunRemotePreInstallCheck(Installer& installer, InstallerWorkerThread& worker);
