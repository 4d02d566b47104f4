// Naming of the per-run log file and clearing away the logs of earlier runs.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// Logs live next to the folder the program was unpacked into.
std::filesystem::path LogFolder(const std::filesystem::path& programFolder);

// "TelvaneInstallerLog_<seconds since 1970>.txt"; two runs within one second
// share the name and the later one replaces the earlier log.
std::string LogFileName(std::time_t now);

// Deletes every "TelvaneInstaller*.txt" file in `folder` except logs named by
// LogFileName whose time is at most one day before `now`. Returns whether the
// folder could be searched.
bool RemoveOldLogs(const std::filesystem::path& folder, std::time_t now);
