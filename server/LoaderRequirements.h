// Action 4: can the application run on this server? It can when it needs no
// Loaders, or when the Loaders there are recent enough; otherwise run-time
// loading must be possible, or the user is told what the server
// administrator has to change.
#pragma once

#include <functional>

class Installer;

// True when the installation can go on; otherwise a message of kind 5 (no
// log offered, no Retry) has been sent. When run-time loading can work, the
// result is that of `installLoaders`.
bool CheckLoaderRequirements(Installer& installer, const std::function<bool()>& installLoaders);
