// The single FTP commands that the command operations send once they are in
// the folder of their base URL, and the check that keeps names from turning
// into more than one command.
#pragma once

#include <string>
#include <string_view>

// False for text with CR, LF or NUL: a CR or LF would end the command early
// and let the rest of a name run as a command of its own, and a NUL would cut
// it short so that it names another file.
bool IsSafeInCommand(std::string_view text);

std::string MakeFolderCommand(std::string_view folder);    // "MKD folder/"
std::string RemoveFolderCommand(std::string_view folder);  // "RMD folder/"
std::string DeleteFileCommand(std::string_view path);      // "DELE path"
// "SITE chmod mode \"path\"" when quoting, "SITE chmod mode path" otherwise.
std::string SetPermissionCommand(std::string_view mode, std::string_view path, bool quotePath);

// text with "/" added unless it ends in one already.
std::string WithTrailingSlash(std::string_view text);
