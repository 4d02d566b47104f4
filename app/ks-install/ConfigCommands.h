// ks-install's commands on the configuration files of an earlier
// installation of the package, for scripted set-ups: list the earlier
// installations, pull their configuration files into a folder for editing,
// push the edited files back. The reading and writing run as actions 8 and 9
// on a worker, as the configuration tool runs them.
#pragma once

#include "app/ks-install/CommandLine.h"

// 0 when the command did its work; 1 with the reason on stderr otherwise.
// Pull and push print the log's path at the end.
int RunConfigCommand(const CommandLine& line);
