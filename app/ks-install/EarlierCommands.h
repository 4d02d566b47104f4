// ks-install's commands on the earlier installations of the package, for
// scripted set-ups: list them, pull one's configuration files into a folder
// for editing, push the edited files back, remove one. The reading and
// writing run as actions 8 and 9 on a worker, as the configuration tool runs
// them; the removal as the removal of a cancelled installation, over the
// package's files.
#pragma once

#include "app/ks-install/CommandLine.h"

// 0 when the command did its work; 1 with the reason on stderr otherwise.
// Pull, push and remove print the log's path at the end.
int RunEarlierCommand(const CommandLine& line);
