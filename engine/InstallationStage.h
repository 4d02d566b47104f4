// How far an earlier installation got, in the words the list of earlier
// installations shows beside its version.
#pragma once

#include <array>
#include <string>

// From the saved step markers (package uploaded, product verified,
// post-install script done, product configured, as SettingsStore reads
// them): "configured", "installed", "incomplete", "uploaded" or
// "not uploaded", translated.
std::string InstallationStage(const std::array<bool, 4>& markers);
