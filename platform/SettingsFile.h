// Reading and replacing one settings file on disk.
#pragma once

#include "platform/SettingsTree.h"

#include <string>

namespace platform {

enum class SettingsFileState {
    Missing,     // no file: no settings yet
    Loaded,
    Damaged,     // not a settings file, or cut short: read as empty
    Unreadable,  // there, but not for us to read (or not a regular file)
};

struct LoadedSettings {
    SettingsFileState state;
    SettingsKey root;
};

LoadedSettings LoadSettingsFile(const std::string& path);
// Replaces the file in one step: the new text is written under a temporary
// name beside it (mode 0600), flushed to disk and renamed over the old file,
// so readers and a crash see either the old or the new settings. Creates the
// folder when needed.
bool SaveSettingsFile(const std::string& path, const SettingsKey& root);
// Moves a damaged file to `path`.damaged, keeping it for a person to look at
// before it is replaced.
void SetAsideDamagedFile(const std::string& path);

}  // namespace platform
