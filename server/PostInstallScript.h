// Action 10: requests the package's non-interactive post-install script over
// HTTP once the files are in place. An interactive one is the completion
// page's to open in the user's browser.
#pragma once

class Installer;

// True when there is nothing to request or the request went through (its
// reply is not read); otherwise a message of kind 5 has been sent.
bool RunPostInstallScript(Installer& installer);
