/*
 * Builds the raw FTP command strings for making and removing folders, deleting files and changing
 * permissions, and tests whether text may be placed inside such a command.
 */
#include "transport/FtpCommands.h"

// The view is given length 3 so that the NUL is part of the searched set instead of ending the
// literal early.
bool IsSafeInCommand(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) == text.npos; }

std::string WithTrailingSlash(std::string_view text) {
    std::string result(text);
    if (!result.ends_with('/')) {
        result += '/';
    }
    return result;
}

// "a" and "a/" both give "MKD a/", because the slash is added only when missing.
std::string MakeFolderCommand(std::string_view folder) { return "MKD " + WithTrailingSlash(folder); }

std::string RemoveFolderCommand(std::string_view folder) { return "RMD " + WithTrailingSlash(folder); }

std::string DeleteFileCommand(std::string_view path) { return "DELE " + std::string(path); }

std::string SetPermissionCommand(std::string_view mode, std::string_view path, bool quotePath) {
    std::string command = "SITE chmod " + std::string(mode) + " ";
    if (quotePath) {
        command += '"' + std::string(path) + '"';
    } else {
        command += path;
    }
    return command;
}
