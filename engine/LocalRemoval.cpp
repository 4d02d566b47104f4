#include "engine/LocalRemoval.h"

#include "engine/Installer.h"
#include "engine/TargetNames.h"
#include "engine/WorkFolders.h"

#include <cstdint>
#include <filesystem>
#include <unordered_set>

#include <unistd.h>

namespace {

constexpr int kRemovalCode = 4;

// The items from the last to the first, each path once: a retried
// installation records a file again when an earlier attempt stopped inside
// it, and the path must be removed (and counted) only once.
std::vector<CreatedItem> RemovalOrder(const std::vector<CreatedItem>& items) {
    std::vector<CreatedItem> order;
    std::unordered_set<std::string> seen;
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        if (seen.insert(item->path).second)
            order.push_back(*item);
    return order;
}

}  // namespace

bool RemoveLocalFiles(Installer& installer, InstallerWorkerThread& worker, ProgressSink* progress) {
    const std::vector<CreatedItem> items = RemovalOrder(installer.log.ItemsOfKind(ItemKind::LocalDisk));
    std::int64_t remaining = 0;
    for (const CreatedItem& item : items)
        remaining += static_cast<std::int64_t>(item.size);
    const int count = static_cast<int>(items.size()) - 1;
    bool ok = true;
    for (int walked = 0; walked <= count && worker.Checkpoint(); ++walked) {
        const CreatedItem& item = items[static_cast<std::size_t>(walked)];
        if (!item.isFile) {
            ok = rmdir(item.path.c_str()) == 0 && ok;
            continue;
        }
        if (unlink(item.path.c_str()) != 0) {
            ok = false;
            continue;
        }
        remaining -= static_cast<std::int64_t>(item.size);
        if (progress)
            progress->OnTransferProgress(kRemovalCode, 0, remaining, 0, installer.archiveTotalBytes, remaining,
                                         FileNameOf(item.path), walked, count);
    }
    return ok;
}

bool DeleteLocalFolderTree(Installer& installer, const InstallSettings& settings, const std::string& relative) {
    namespace fs = std::filesystem;
    fs::path path = LocalBase(settings.localDir);
    std::error_code ec;
    for (const fs::path& part : fs::path(relative)) {
        path /= part;
        // A link could lead the deletion out of the target.
        if (fs::symlink_status(path, ec).type() != fs::file_type::directory)
            return !fs::exists(fs::symlink_status(path, ec));
    }
    installer.Log("Deleting : " + path.string() + "\n");
    fs::remove_all(path, ec);
    return !ec;
}
