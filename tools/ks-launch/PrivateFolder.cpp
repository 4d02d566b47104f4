#include "tools/ks-launch/PrivateFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <stdlib.h>

namespace fs = std::filesystem;

PrivateFolder::PrivateFolder(std::string& error) {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder: " + ec.message();
        return;
    }
    std::string pattern = (base / "ks-launch-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot create a folder in " + base.string() + ": " + std::strerror(errno);
        return;
    }
    path_ = pattern;
}

PrivateFolder::~PrivateFolder() {
    std::error_code ec;
    if (!path_.empty())
        fs::remove_all(path_, ec);
}
