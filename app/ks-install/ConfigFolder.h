// The folder in which ks-install hands the package's configuration files to
// the user for editing: each file under its path from the package ("\" read
// as "/"), nothing ever outside the folder.
#pragma once

#include "package/PackageCatalogue.h"

#include <optional>
#include <string>
#include <vector>

// Writes every file's contents below `folder` (made when missing), each
// readable by the user alone, since such files commonly hold database
// passwords. `written` lists the files made. False with `error` set when a
// path would leave the folder (then nothing is written) or a file cannot be
// written; links in the folder are never followed.
bool WriteConfigFolder(const std::string& folder, const std::vector<ConfigFile>& files,
                       std::vector<std::string>& written, std::string& error);

// The edited text of each file, in order; nothing for a file that is not in
// `folder`. False with `error` set when a path would leave the folder or a
// file there cannot be read.
bool ReadConfigFolder(const std::string& folder, const std::vector<ConfigFile>& files,
                      std::vector<std::optional<std::string>>& texts, std::string& error);
