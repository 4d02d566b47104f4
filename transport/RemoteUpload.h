// Putting the package on the FTP server: file by file over the upload pool,
// or, where the web server can help, as one archive that the setup script
// unpacks there; then the file and folder permissions.
#pragma once

class Installer;
class InstallerWorkerThread;
class SetupScriptChannel;

// The upload task. Every failure is logged and reported (message kind 0, or
// the pool's own 240/241) before it returns false.
bool UploadPackage(Installer& installer, InstallerWorkerThread& worker, SetupScriptChannel& script);
