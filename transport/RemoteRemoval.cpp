#include "transport/RemoteRemoval.h"

#include "engine/Installer.h"
#include "engine/WorkFolders.h"
#include "transport/CurlClient.h"
#include "transport/FtpUrls.h"
#include "transport/InstallerPool.h"

#include <cstdio>
#include <map>
#include <string>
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

namespace {

// Folders in a work folder go no deeper than this.
constexpr int kDeepestTree = 4;

// The names a names-only listing gives, without "." and "..", and without
// any folder part some servers put in front.
std::vector<std::string> ListedNames(const std::string& listing) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        std::string name = listing.substr(start, end - start);
        start = end + 1;
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        if (const std::size_t slash = name.rfind('/'); slash != std::string::npos)
            name.erase(0, slash + 1);
        if (!name.empty() && name != "." && name != "..")
            names.push_back(std::move(name));
    }
    return names;
}

bool DeleteTree(CCurlClient& client, const std::string& folderUrl, const std::string& relative, int depth) {
    std::string listing;
    if (depth < kDeepestTree && client.FTPNameList(folderUrl + relative + "/", listing, true) == CURLE_OK) {
        for (const std::string& name : ListedNames(listing)) {
            const std::string path = relative + "/" + name;
            // What cannot be deleted as a file is taken for a folder.
            if (client.FTPDelete(folderUrl, path, true) != CURLE_OK)
                DeleteTree(client, folderUrl, path, depth + 1);
        }
    }
    return client.FTPRmDir(folderUrl, relative, true) == CURLE_OK;
}

}  // namespace

bool DeleteRemoteFolderTree(Installer& installer, CCurlClient& client, const InstallSettings& settings,
                            const std::string& relative) {
    if (client.FTPCheckDir(FTPFolderURL(settings), relative, true) != CURLE_OK)
        return true;  // nothing there to delete
    installer.Log("Deleting : " + FTPDisplayURL(settings) + relative + "\n");
    return DeleteTree(client, FTPFolderURL(settings), relative, 0);
}
