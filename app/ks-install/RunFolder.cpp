/*
 * Makes a uniquely named folder under a base folder in the user's cache folder. Failures go into
 * the constructor's error string and leave the path empty, and the destructor removes the folder
 * with everything in it.
 */
#include "app/ks-install/RunFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

// Empty when neither variable names a folder.
fs::path CacheBase() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored and HOME is used instead.
    if (cache && fs::path(cache).is_absolute())
        return fs::path(cache);
    const char* home = std::getenv("HOME");
    if (home && *home)
        return fs::path(home) / ".cache";
    return {};
}

}  // namespace

RunFolder::RunFolder(std::string& error) {
    const fs::path cache = CacheBase();
    if (cache.empty()) {
        error = "neither XDG_CACHE_HOME nor HOME names a folder";
        return;
    }
    const fs::path base = cache / "telvane-installer";
    std::error_code ec;
    fs::create_directories(cache, ec);
    // Owner-only mode is set only when this call creates the base folder; a base that already
    // exists keeps its mode.
    if (!ec && fs::create_directory(base, ec))
        fs::permissions(base, fs::perms::owner_all, ec);
    if (ec) {
        error = "cannot create " + base.string() + ": " + ec.message();
        return;
    }
    std::string pattern = (base / "run-XXXXXX").string();
    // mkdtemp replaces the six X's in place and creates the folder with mode 0700.
    if (!mkdtemp(pattern.data())) {
        error = "cannot create a folder in " + base.string() + ": " + std::generic_category().message(errno);
        return;
    }
    path_ = pattern;
}

RunFolder::~RunFolder() {
    std::error_code ec;
    if (!path_.empty())
        fs::remove_all(path_, ec);
}
