// What the user is told when no Loader build works on the server.
#pragma once

#include <string>

struct ServerCaps;

// For the first attempt: no build fits the server; later: the builds
// transferred did not work, with a remark when PHP's extension folder is a
// relative path. Translated.
std::string LoaderCompatibilityMessage(const ServerCaps& caps, int attempt);
