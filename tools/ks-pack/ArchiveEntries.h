// The entries of an archive the packager writes: what a folder walk finds,
// in a stable order, each folder before its contents.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ArchiveEntry {
    std::string name;        // "/"-separated; folders end in "/"
    std::string sourcePath;  // empty for folders
    uint32_t mode = 0;       // permission bits
    int64_t mtime = 0;
    uint64_t size = 0;
    bool customPermission = false;

    bool IsFolder() const { return !name.empty() && name.back() == '/'; }
};

// Walks `folder` and names every entry below `root` ("shop/..."; "./..."
// when root is "."). `customModes` maps folder-relative paths (folders with a
// trailing "/") to octal modes that replace the files' own. Fails on files
// that are neither regular files nor folders, and on custom modes that name
// nothing in the folder.
std::optional<std::vector<ArchiveEntry>> CollectEntries(const std::string& folder, const std::string& root,
                                                        const std::map<std::string, std::string>& customModes,
                                                        std::string& error);
