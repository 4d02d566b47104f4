#include "tools/ks-launch/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The installer keeps its logs in the folder above its own, so that folder
// must belong to this user alone: TMPDIR when the user set one, otherwise a
// folder in the user's cache that only the user may enter.
fs::path BaseFolder(std::string& error) {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp)
        return tmp;
    std::error_code ec;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    fs::path base;
    if (cache && *cache == '/')
        base = fs::path(cache) / "telvane-installer";
    else if (home && *home == '/')
        base = fs::path(home) / ".cache" / "telvane-installer";
    else
        return fs::temp_directory_path(ec);
    fs::create_directories(base.parent_path(), ec);
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + base.string() + ": " + std::strerror(errno);
        return {};
    }
    struct stat st {};
    if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077)) {
        error = base.string() + " is not a private folder of this user";
        return {};
    }
    return base;
}

}  // namespace

PrivateFolder::PrivateFolder(std::string& error) {
    const fs::path base = BaseFolder(error);
    if (base.empty())
        return;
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
