#include "app/InstallationOperations.h"

#include "server/HttpSettingsTest.h"
#include "server/LoaderRequirements.h"
#include "server/PostInstallScript.h"

bool LocalInstallationOperations::TestHTTPSettings(InstallerWorkerThread& worker) {
    return ::TestHTTPSettings(installer_, worker);
}

bool LocalInstallationOperations::InstallLoaders(InstallerWorkerThread&) { return CheckLoaderRequirements(installer_); }

bool LocalInstallationOperations::RunPostInstallScript(InstallerWorkerThread&) {
    return ::RunPostInstallScript(installer_);
}
