// The one operations object that setup and ks-install hand to the
// dispatcher: the engine's local operations, the FTP upload and removal of
// the transport layer where the installation goes to a server, and the web
// server steps of the setup-script protocol and the configuration files for
// either target.
#pragma once

#include "engine/LocalOperations.h"

class InstallationOperations : public LocalOperations {
public:
    explicit InstallationOperations(Installer& installer) : LocalOperations(installer), installer_(installer) {}

    bool UploadPackage(InstallerWorkerThread& worker) override;
    void PreInstallCheck(InstallerWorkerThread& worker) override;
    bool TestHTTPSettings(InstallerWorkerThread& worker) override;
    bool InstallLoaders(InstallerWorkerThread& worker) override;
    bool RetrieveConfigFiles(InstallerWorkerThread& worker) override;
    bool SaveConfigFiles(InstallerWorkerThread& worker) override;
    bool RunPostInstallScript(InstallerWorkerThread& worker) override;

protected:
    bool RemoveInstalledFiles(InstallerWorkerThread& worker, bool& stopped) override;
    bool DeleteCreatedFiles(const InstallSettings& settings, bool all) override;
    bool DeleteServerFiles() override;
    void CloseLoaderFolder(const InstallSettings& settings) override;
    bool DeleteFolderTree(const InstallSettings& settings, const std::string& relative) override;

private:
    bool Remote() const;

    Installer& installer_;
};
