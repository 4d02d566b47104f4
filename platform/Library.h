// Loading the package's plug-in libraries. They are loaded for the lifetime
// of the process and never unloaded; nothing in them is called by name.
#pragma once

#include <string>

namespace platform {

// Whether a file path names a loadable library on this platform: its
// lower-cased path contains ".dll" or ends in ".so" (a versioned name such as
// "libx.so.1" does not count).
bool IsPluginLibrary(const std::string& path);
// Loads the library for good; false (with the loader's text in `error`) when
// it cannot be loaded.
bool LoadLibraryForever(const std::string& path, std::string& error);

}  // namespace platform
