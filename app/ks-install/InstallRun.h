// One unattended installation, into a local folder or onto an FTP server.
#pragma once

#include "app/ks-install/CommandLine.h"

// Builds the run's objects in the order setup builds them, runs the
// pre-install check and the web server test, then drives the action
// sequence from the workers' reports until it ends, and saves the
// installation's settings as the completion page does. Prints the log's
// path at the end. 0 when the package is completely installed, 1 otherwise
// (the reason on stderr).
int RunInstallation(const CommandLine& line);
