// The PHP files a package carries for the web server: every package has the
// ones of our server-scripts/ folder (copied next to ks-pack by the build)
// unless its manifest names its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/ks-pack/Manifest.h"

struct ServerScript {
    const char* member;       // manifest member, also the catalogue field's name
    int32_t key;              // catalogue key
    const char* defaultFile;  // file name in the server-scripts folder
};

// In the order the description lists them.
const std::vector<ServerScript>& ServerScripts();

// Gives every script the manifest leaves without a source the default file
// of `folder`; an empty folder gives none.
void UseDefaultServerScripts(Manifest& manifest, const std::string& folder);
