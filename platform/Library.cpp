#include "platform/Library.h"

#include <algorithm>

#include <dlfcn.h>

namespace platform {

bool IsPluginLibrary(const std::string& path) {
    std::string lower = path;
    // ASCII only, whatever locale the process has set.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower.find(".dll") != std::string::npos || lower.ends_with(".so");
}

bool LoadLibraryForever(const std::string& path, std::string& error) {
    // The handle is dropped on purpose: a plug-in stays loaded until the
    // process ends, so what its initialisation set up stays valid.
    if (dlopen(path.c_str(), RTLD_NOW) != nullptr)
        return true;
    const char* reason = dlerror();
    error = reason ? reason : "cannot load " + path;
    return false;
}

}  // namespace platform
