#include "transport/JobWaves.h"

#include <algorithm>
#include <string>

namespace {

// Whether some path of the sorted `paths` lies strictly inside `path`.
bool HoldsOthers(const std::vector<std::string>& paths, const std::string& path) {
    if (!path.ends_with('/'))
        return false;
    // Paths inside a folder sort right after every copy of its own path.
    const auto next = std::upper_bound(paths.begin(), paths.end(), path);
    return next != paths.end() && next->starts_with(path);
}

}  // namespace

std::vector<PoolItem> TakeNextWave(std::vector<PoolItem>& remaining) {
    std::vector<std::string> paths;
    paths.reserve(remaining.size());
    for (const PoolItem& item : remaining)
        paths.push_back(item.path);
    std::sort(paths.begin(), paths.end());

    std::vector<PoolItem> wave;
    std::vector<PoolItem> later;
    for (PoolItem& item : remaining)
        (HoldsOthers(paths, item.path) ? later : wave).push_back(std::move(item));
    remaining = std::move(later);
    return wave;
}
