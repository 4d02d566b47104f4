// How archive entry names become names below the target folder.
#pragma once

#include <string>

// The entry's first folder is replaced by the package folder name; with an
// empty package folder name it goes with its separator, so the package lands
// directly in the target folder. The separator is "/", or "\" when the name
// has no "/". A name without a separator stays as it is.
std::string ArchiveTargetName(const std::string& entryName, const std::string& packageFolderName);

// The last component of a "/"-separated path.
std::string FileNameOf(const std::string& path);
