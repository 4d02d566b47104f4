#include "server/RemotePreInstallCheck.h"

#include "engine/CheckListener.h"
#include "engine/InstallerWorkerThread.h"
#include "engine/Translate.h"

// Stand-in until the capability test exists.
void RunRemotePreInstallCheck(Installer&, InstallerWorkerThread& worker) {
    if (CCheckListener* listener = worker.arguments().checkListener)
        listener->OnCheckFailed(Tr("Installing onto an FTP server is not available yet."));
}
