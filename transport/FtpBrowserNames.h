// The folder browser's rules about folder names, apart from its windows so
// that they hold whatever shows them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The name typed for a new folder, trimmed at both ends; nothing when it
// holds a "/", which would make it a path rather than one folder.
std::optional<std::string> NewFolderName(const std::string& entered);

// Which of the root folder's children (their labels, in the tree's order)
// is the web server's usual document folder, to be selected first: the
// first of the known names in their order of preference, compared without
// regard to case. Nothing when none of them is there.
std::optional<std::size_t> WebRootChild(const std::vector<std::string>& childLabels);
