/*
 * Tracks, under one mutex, whether each upload folder is being made or already exists. The first
 * Take of a name claims it, and later Takes wait on made_ until MarkExists, or return Finished
 * once the run's flag is set.
 */
#include "transport/FolderMap.h"

#include <chrono>

namespace {
constexpr auto kRecheckDelay = std::chrono::milliseconds(100);
}

void FolderMap::Clear() {
    std::lock_guard lock(mutex_);
    folders_.clear();
}

FolderMap::Claim FolderMap::Take(const std::string& folder, const std::atomic<bool>& finished) {
    std::unique_lock lock(mutex_);
    const auto [found, added] = folders_.emplace(folder, kBeingMade);
    if (added)
        return Claim::Yours;
    while (found->second != kExists) {
        if (finished)
            return Claim::Finished;
        // The end of the run comes without a notification.
        made_.wait_for(lock, kRecheckDelay);
    }
    return Claim::Exists;
}

void FolderMap::MarkExists(const std::string& folder) {
    {
        std::lock_guard lock(mutex_);
        // A folder marked here without an earlier Take is simply recorded as existing.
        folders_[folder] = kExists;
    }
    made_.notify_all();
}
