// One unattended installation into a local folder.
#pragma once

#include "app/ks-install/CommandLine.h"

// Builds the run's objects in the order setup builds them, runs the
// pre-install check, then drives the action sequence from the workers'
// reports until it ends. Prints the log's path at the end. 0 when the
// package is completely installed, 1 otherwise (the reason on stderr).
int RunLocalInstallation(const CommandLine& line);
