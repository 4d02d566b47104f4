#include "transport/RemoteRemoval.h"

#include "engine/Installer.h"
#include "engine/WorkFolders.h"
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"
#include "transport/InstallerPool.h"

#include <cstdio>
#include <map>
#include <vector>

namespace {

// The recorded items by the FTP folder they were created in, each group in
// recording order.
std::vector<std::pair<std::string, std::vector<PoolItem>>> ItemsByFolder(const std::vector<CreatedItem>& recorded) {
    std::vector<std::pair<std::string, std::vector<PoolItem>>> groups;
    std::map<std::string, std::size_t> groupOf;
    for (const CreatedItem& item : recorded) {
        const std::string url = FTPFolderURL(item.settings);
        const auto [found, added] = groupOf.emplace(url, groups.size());
        if (added)
            groups.emplace_back(url, std::vector<PoolItem>{});
        PoolItem work;
        work.path = item.path;
        work.size = static_cast<int64_t>(item.size);
        groups[found->second].second.push_back(std::move(work));
    }
    return groups;
}

}  // namespace

bool RemoveInstalledFiles(Installer& installer, InstallerWorkerThread& worker, ProgressSink& progress,
                          bool& stopped) {
    stopped = false;
    // Files made under earlier settings live in the FTP folder of those
    // settings, not of the current ones.
    for (const auto& [folderUrl, items] : ItemsByFolder(installer.log.ItemsOfKind(ItemKind::FtpServer))) {
        CFTPPool pool(PoolSetupFor(installer, progress));
        const PublishedPool published(worker, pool);
        if (!pool.RunJob(PoolThreadCount(installer), folderUrl, items, PoolMode::Delete)) {
            stopped = true;
            return false;
        }
    }
    return true;
}

bool DeleteRemoteCreatedFiles(Installer& installer, CCurlClient& client, const InstallSettings& settings, bool all) {
    installer.Log("Deleting FTP Created Files\n");
    const std::string folderUrl = FTPFolderURL(settings);
    const std::string display = FTPDisplayURL(settings);
    bool ok = true;
    const auto failed = [&](const std::string& path) {
        char line[64];
        std::snprintf(line, sizeof line, ", FTP response %li\n", client.ResponseCode());
        installer.Log("Error deleting " + path + line);
        ok = false;
    };
    for (const PlacedFile& file : installer.ftpCreatedFiles) {
        if (!file.flag && !all)
            continue;
        installer.Log("Deleting : " + display + file.path + "\n");
        if (client.FTPDelete(folderUrl, file.path, true) != CURLE_OK)
            failed(file.path);
    }
    for (auto folder = installer.createdFolders.rbegin(); folder != installer.createdFolders.rend(); ++folder) {
        if (!folder->created || (folder->kind != kWorkFolder && !all))
            continue;
        installer.Log("Deleting : " + display + folder->path + "\n");
        if (client.FTPRmDir(folderUrl, folder->path, true) != CURLE_OK)
            failed(folder->path);
    }
    return ok;
}
