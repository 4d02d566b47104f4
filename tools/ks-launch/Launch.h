// One run of the launcher: unpack the installer into a private folder, start
// it with the installation file's path and the launcher's version, wait for
// its start-up signal and then for its end, and clean up after it.
#pragma once

#include "tools/ks-launch/PresetOptions.h"

#include <vector>

// The installer's exit status, or 1 (with a message on stderr) when it could
// not be started.
int LaunchInstaller(const std::vector<PresetLine>& preset);
