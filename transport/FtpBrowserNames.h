// The folder browser's rules about folder names, apart from its windows so
// that they hold whatever shows them.
#pragma once

#include <optional>
#include <string>

// The name typed for a new folder, trimmed at both ends; nothing when it
// holds a "/", which would make it a path rather than one folder.
std::optional<std::string> NewFolderName(const std::string& entered);
