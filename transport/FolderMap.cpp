#include "transport/FolderMap.h"

#include <chrono>
#include <thread>

namespace {
constexpr auto kRecheckDelay = std::chrono::milliseconds(100);
}

void FolderMap::Clear() {
    std::lock_guard lock(mutex_);
    folders_.clear();
}

FolderMap::Claim FolderMap::Take(const std::string& folder, const std::atomic<bool>& finished) {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            const auto [found, added] = folders_.emplace(folder, kBeingMade);
            if (added)
                return Claim::Yours;
            if (found->second == kExists)
                return Claim::Exists;
        }
        if (finished)
            return Claim::Finished;
        std::this_thread::sleep_for(kRecheckDelay);
    }
}

void FolderMap::MarkExists(const std::string& folder) {
    std::lock_guard lock(mutex_);
    folders_[folder] = kExists;
}
