// Files placed into a folder of a test's server (an FTP home) as the
// folder's own user would have them, so that the account may replace them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// `files` maps paths below `root` to their bytes; the files and the folders
// made for them take the owner of `root`.
inline void PlaceAsOwner(const std::filesystem::path& root, const std::map<std::string, std::string>& files) {
    struct stat owner {};
    ASSERT_EQ(stat(root.c_str(), &owner), 0);
    for (const auto& [relative, bytes] : files) {
        const std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        std::filesystem::permissions(file, std::filesystem::perms(0644));
        for (std::filesystem::path p = file; p != root; p = p.parent_path())
            ASSERT_EQ(chown(p.c_str(), owner.st_uid, owner.st_gid), 0);
    }
}
