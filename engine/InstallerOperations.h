// The operation behind each action code. The layers that own them implement
// this interface (local installation here, FTP and server work above), and
// the dispatcher runs the row of a worker's action with its reports.
#pragma once

class Installer;
class InstallerWorkerThread;

class InstallerOperations {
public:
    virtual ~InstallerOperations() = default;
    virtual bool UploadPackage(InstallerWorkerThread& worker) = 0;         // 0
    virtual bool InstallLocally(InstallerWorkerThread& worker) = 0;        // 1
    virtual void PreInstallCheck(InstallerWorkerThread& worker) = 0;       // 2, reports through its listener
    virtual bool RemoveInstallation(InstallerWorkerThread& worker) = 0;    // 3
    virtual bool InstallLoaders(InstallerWorkerThread& worker) = 0;        // 4
    virtual void Tidy(InstallerWorkerThread& worker) = 0;                  // 5
    virtual bool TestHTTPSettings(InstallerWorkerThread& worker) = 0;      // 6
    virtual bool RetrieveConfigFiles(InstallerWorkerThread& worker) = 0;   // 8
    virtual bool SaveConfigFiles(InstallerWorkerThread& worker) = 0;       // 9
    virtual bool RunPostInstallScript(InstallerWorkerThread& worker) = 0;  // 10
};

// Runs the worker's action with the dispatcher's reports: step and task-done
// codes, and the skips on steps already done.
void DispatchAction(Installer& installer, InstallerOperations& operations, InstallerWorkerThread& worker);
