// What a folder holds, as one comparable list: files with their contents
// ("a/b.php=<bytes>") and folders ("a/"), relative to the root, sorted.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TempDir.h"

inline std::vector<std::string> Tree(const std::filesystem::path& root) {
    std::vector<std::string> entries;
    if (!std::filesystem::exists(root))
        return entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = std::filesystem::relative(entry.path(), root).string();
        entries.push_back(entry.is_directory() ? relative + "/" : relative + "=" + ReadFile(entry.path().string()));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}
