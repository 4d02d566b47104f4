// How archive entry names become names below the target folder.
#pragma once

#include <optional>
#include <string>

// The entry's first folder is replaced by the package folder name; with an
// empty package folder name it goes with its separator, so the package lands
// directly in the target folder. The separator is "/", or "\" when the name
// has no "/". A name without a separator has no root folder: a package
// writes only below its package folder, so such an entry gets no name.
std::optional<std::string> ArchiveTargetName(const std::string& entryName, const std::string& packageFolderName);

// The last component of a "/"-separated path.
std::string FileNameOf(const std::string& path);
