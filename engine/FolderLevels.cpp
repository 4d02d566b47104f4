/*
 * Walks a path prefix by prefix and makes each level with mkdir, treating a level that already
 * exists as a folder as done.
 */
#include "engine/FolderLevels.h"

#include "engine/SystemError.h"

#include <cerrno>

#include <sys/stat.h>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDrive(const std::string& level) { return level.size() == 2 && level[1] == ':'; }

// Made now or there already (as a folder).
bool MakeLevel(const std::string& level, int& error) {
    if (mkdir(level.c_str(), 0777) == 0)
        return true;
    error = errno;
    struct stat info {};
    return error == EEXIST && stat(level.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool CreateFolderLevels(const std::string& folder, FolderLevelFailure& failure) {
    // Starts at 1 so a leading "/" is not a level; "/srv/www/" tries "/srv", "/srv/www" and, at
    // its end, "/srv/www/" again, which exists by then.
    for (std::size_t p = 1; p <= folder.size(); ++p) {
        if (p < folder.size() && !IsSeparator(folder[p]))
            continue;
        const std::string level = folder.substr(0, p);
        int error = 0;
        if (IsDrive(level) || MakeLevel(level, error))
            continue;
        failure = {level, SystemErrorText(error)};
        return false;
    }
    return true;
}
