// The thread's loops in the job modes: deletion (2) and permissions (3, 4).
// Items are taken as fast as the connection allows; the pause gate is passed
// between items.
#include "engine/InstallerLog.h"
#include "transport/FtpThread.h"
#include "transport/PoolShared.h"

void CFTPThread::DeleteItems() {
    PoolItem item;
    int fileIndex = 0;
    while (!pool_.finished) {
        pool_.gate.Pass(pool_.finished);
        if (pool_.finished || !pool_.TakeItem(item, fileIndex))
            return;
        const CURLcode result = item.path.ends_with('/') ? client_.FTPRmDir(pool_.ftpUrl, item.path, true)
                                                          : client_.FTPDelete(pool_.ftpUrl, item.path, true);
        // What cannot be removed stays; the removal goes on.
        if (result == CURLE_OK)
            pool_.ReportItemDone(item);
    }
}

void CFTPThread::ChangePermissions() {
    const ServerCaps& caps = pool_.setup.caps;
    const std::string root = pool_.setup.packageFolderName + "/";
    const bool useServerPerms = pool_.setup.useServerPerms;
    PoolItem item;
    int fileIndex = 0;
    while (!pool_.finished && pool_.TakeItem(item, fileIndex)) {
        const bool isRoot = item.path == root;
        const bool isFolder = item.path.ends_with('/');
        if (pool_.mode == PoolMode::Permissions && !isRoot) {
            const std::string& serverDefault = isFolder ? caps.uploadedFolderMode : caps.uploadedFileMode;
            if (item.permission == serverDefault || (useServerPerms && !item.customPermission)) {
                pool_.ReportItemDone(item);
                pool_.gate.Pass(pool_.finished);
                continue;
            }
        }
        const std::string& permission = isRoot && useServerPerms ? caps.uploadedFolderMode : item.permission;
        pool_.Log("CHMOD " + std::string(item.customPermission ? "(custom) " : "") + permission + " " + item.path +
                  "\n");
        if (client_.FTPSetPermission(pool_.ftpUrl, item.path, permission, true) != CURLE_OK) {
            pool_.Log("Error in CFTPThread::ChangePermissions " + item.path + "\n" + client_.GetErrorText() + "\n" +
                      "Last response from FTP server: " + client_.GetLastResponse() + "\n");
            pool_.ReportError(client_, client_.GetLastResponse());
            pool_.gate.Pass(pool_.finished);
            return;
        }
        pool_.ReportItemDone(item);
        pool_.gate.Pass(pool_.finished);
    }
}
