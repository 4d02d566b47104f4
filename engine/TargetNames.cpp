/*
 * Turns archive entry names into names below the target folder, and paths into their last
 * component.
 */
#include "engine/TargetNames.h"

std::optional<std::string> ArchiveTargetName(const std::string& entryName, const std::string& packageFolderName) {
    std::size_t separator = entryName.find('/');
    if (separator == std::string::npos)
        separator = entryName.find('\\');
    if (separator == std::string::npos)
        return std::nullopt;
    if (packageFolderName.empty())
        return entryName.substr(separator + 1);
    // Example: "pkg/a.txt" with folder "site" keeps the "/" at index 3 and gives "site/a.txt".
    return packageFolderName + entryName.substr(separator);
}

// Without a "/", npos + 1 wraps to 0 and the whole path comes back.
std::string FileNameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
