/*
 * Picks a per-user cache base folder and creates it with mode 0700. It accepts the folder only
 * when it is a real directory owned by this user with no group or other permissions. Inside it,
 * mkdtemp makes a uniquely named run folder. The destructor removes that folder and everything in
 * it, but leaves the base folder.
 */
#include "platform/PrivateRunFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path BaseFolder(std::string& error) {
    std::error_code ec;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path base;
    // Only absolute paths are used; a relative XDG_CACHE_HOME falls through to HOME.
    if (cache && *cache == '/')
        base = fs::path(cache) / "telvane-installer";
    else if (home && *home == '/')
        base = fs::path(home) / ".cache" / "telvane-installer";
    else {
        error = "neither XDG_CACHE_HOME nor HOME names a folder";
        return {};
    }
    // Errors are ignored here; mkdir below reports a missing parent.
    fs::create_directories(base.parent_path(), ec);
    // EEXIST is accepted, so an existing base folder is reused, but only after the lstat checks.
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + base.string() + ": " + std::strerror(errno);
        return {};
    }
    struct stat st {};
    // lstat does not follow links, so a symlink put in the folder's place fails S_ISDIR.
    if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077)) {
        error = base.string() + " is not a private folder of this user";
        return {};
    }
    return base;
}

}  // namespace

namespace platform {

PrivateRunFolder::PrivateRunFolder(std::string& error) {
    const fs::path base = BaseFolder(error);
    if (base.empty())
        return;
    std::string pattern = (base / "run-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder with mode 0700.
    if (!mkdtemp(pattern.data())) {
        error = "cannot create a folder in " + base.string() + ": " + std::strerror(errno);
        return;
    }
    path_ = pattern;
}

PrivateRunFolder::~PrivateRunFolder() {
    std::error_code ec;
    // Errors from removal are kept in ec and dropped, since a destructor has no way to report
    // them.
    if (!path_.empty())
        fs::remove_all(path_, ec);
}

}  // namespace platform
