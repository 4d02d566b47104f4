#include "app/InstallationOperations.h"

#include "server/HttpSettingsTest.h"

bool LocalInstallationOperations::TestHTTPSettings(InstallerWorkerThread& worker) {
    return ::TestHTTPSettings(installer_, worker);
}
