// The actions of an installation into a local folder. The steps that need
// the web server (Loaders, post-install script) are not part of this set
// yet: without the web server they have nothing to do, with it they end
// the installation with a message.
#pragma once

#include "engine/InstallerOperations.h"

#include <string>

class Installer;

class LocalOperations : public InstallerOperations {
public:
    explicit LocalOperations(Installer& installer) : installer_(installer) {}

    bool UploadPackage(InstallerWorkerThread& worker) override;
    bool InstallLocally(InstallerWorkerThread& worker) override;
    // Makes the work folders and places the test file; reports to the
    // worker's check listener.
    void PreInstallCheck(InstallerWorkerThread& worker) override;
    // The installed files (once the actions page reports), then the test
    // file and every folder the run created.
    bool RemoveInstallation(InstallerWorkerThread& worker) override;
    bool InstallLoaders(InstallerWorkerThread& worker) override;
    // Deletes the work folders and the test file; a failure is a warning
    // (kind 6).
    void Tidy(InstallerWorkerThread& worker) override;
    bool TestHTTPSettings(InstallerWorkerThread& worker) override;
    bool RetrieveConfigFiles(InstallerWorkerThread& worker) override;
    bool SaveConfigFiles(InstallerWorkerThread& worker) override;
    bool RunPostInstallScript(InstallerWorkerThread& worker) override;

private:
    // True when the web server is not to be used; otherwise a message of
    // kind 5 with `text` and false.
    bool SkipWithoutWebServer(const std::string& text);

    Installer& installer_;
};
