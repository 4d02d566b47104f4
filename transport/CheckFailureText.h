// The text the user reads when the pre-install check fails. The check
// composes it where the failure happens, so that every face (wizard page,
// command line) shows the same words and holds no logic of its own.
#pragma once

#include "transport/FtpConditions.h"

#include <string>

struct ServerCaps;

// The condition's own message where there is one, else `message`.
std::string CheckFailureText(FtpCondition condition, const std::string& message);

// A failure of the capability test once the FTP folder was entered: names the
// first capability the server lacks (create folders, upload, delete files,
// remove folders) and, except for an upload that found no way through,
// closes with the server's words `serverText`.
std::string CapabilityFailureText(const ServerCaps& caps, FtpCondition condition, const std::string& serverText);
