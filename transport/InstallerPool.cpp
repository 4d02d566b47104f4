#include "transport/InstallerPool.h"

#include "engine/Installer.h"

PoolSetup PoolSetupFor(Installer& installer, ProgressSink& reports) {
    PoolSetup setup;
    setup.useServerPerms = installer.catalogue.useServerPerms;
    setup.onePassPermissions = installer.catalogue.onePassPermissions;
    setup.caps = installer.serverCaps;
    setup.progress = &installer.uploadProgress;
    setup.reports = &reports;
    setup.log = &installer.log;
    setup.packageFolderName = installer.packageFolderName;
    return setup;
}

int PoolThreadCount(const Installer& installer) {
    return installer.multiConnections ? std::max(1, installer.maxConnections) : 1;
}
