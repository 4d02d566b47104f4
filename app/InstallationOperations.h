// The one operations object that setup and ks-install hand to the
// dispatcher: the engine's local operations with the web server steps of the
// setup-script protocol put in.
#pragma once

#include "engine/LocalOperations.h"

class LocalInstallationOperations : public LocalOperations {
public:
    explicit LocalInstallationOperations(Installer& installer) : LocalOperations(installer), installer_(installer) {}

    bool TestHTTPSettings(InstallerWorkerThread& worker) override;
    bool InstallLoaders(InstallerWorkerThread& worker) override;
    bool RunPostInstallScript(InstallerWorkerThread& worker) override;

private:
    Installer& installer_;
};
