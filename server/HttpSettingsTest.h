// Action 6: does the web address the user gave reach the first utility file?
// On success the server probe runs; on failure the page gets a message that
// says what the status code means.
#pragma once

#include <string>

class Installer;
class InstallerWorkerThread;

// True when the ping was answered with "pong". Reports OnCheckDone(true) to
// the worker's check listener, then probes the server (whose outcome does not
// change this one). On failure sends the text of HttpTestFailureText as a
// message of kind 7.
bool TestHTTPSettings(Installer& installer, InstallerWorkerThread& worker);

// The page's text for a failed ping with HTTP status `status` (0 when no
// answer came): "ACCESS" for 401, which the page answers with the login
// dialog. `folder` names the package folder, `webHost` the web host.
std::string HttpTestFailureText(long status, const std::string& folder, const std::string& webHost);
