// Creates a local folder the user named, level by level, as the install
// location page does when the folder does not exist yet.
#pragma once

#include <string>

struct FolderLevelFailure {
    std::string level;  // the first level that could not be made
    std::string error;  // the system's text for why
};

// Makes every missing level of `folder` (an absolute path, with or without a
// trailing separator); levels that exist already are fine. A drive prefix
// ("C:") is never made. False, with the failure filled, on the first level
// that cannot be made.
bool CreateFolderLevels(const std::string& folder, FolderLevelFailure& failure);
