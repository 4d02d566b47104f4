// The last stage of the pre-install check: where on the web does the FTP
// folder appear? Tries the FTP host's likely web addresses and peels folders
// off the FTP folder until the first utility file answers the ping. Never
// fails: whatever goes wrong ends in OnCheckDone(false), and the page then
// asks the user for the address.
#pragma once

#include <string>

class CCheckListener;
class CTransferProgress;
class Installer;
class InstallerWorkerThread;

// Whether a web server answers at `url` (any HTTP answer, an error page too).
// stopWatch, when given, may end the request early; the answer is then false.
bool TestURLReachable(const std::string& url, CTransferProgress* stopWatch = nullptr);

// Sets the installer's HTTP URL when the search finds the folder; ends with
// OnCheckDone on `listener`.
void FindWebFolder(Installer& installer, InstallerWorkerThread& worker, CCheckListener& listener);
