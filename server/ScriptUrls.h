// Addresses of the scripts the installer places in the work folder, built
// from an operation's settings copy. Forms "with credentials" carry the
// HTTP login in the user information and never reach a log line.
#pragma once

#include "engine/InstallSettings.h"

#include <string>

// The HTTP URL with spaces escaped; with credentials and a user name, the
// user name and password go in front of the host. Empty when the URL has no
// "://" (or nothing after it) but credentials are asked for.
std::string HTTPBaseURL(const InstallSettings& settings, bool withCredentials);

// The address of a script in the work folder.
std::string ScriptURL(const InstallSettings& settings, const std::string& fileName, bool withCredentials);

// The address of the Loader test script; the name is escaped when told.
std::string LoaderTestURL(const InstallSettings& settings, const std::string& fileName, bool escapeName);

// The host part of the HTTP URL; empty without "://".
std::string WebHost(const std::string& httpUrl);

// True for exactly "1", or "yes", "on", "true" in any case.
bool ParseFlagReply(const std::string& reply);
