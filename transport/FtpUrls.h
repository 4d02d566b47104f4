// Addresses of the account's FTP folder and the escaping helpers that build
// them and the HTTP addresses of the setup script.
#pragma once

#include "engine/UrlText.h"

#include <string>
#include <string_view>

struct InstallSettings;

// "ftp://user:password@host:port/" + ftpDir, credentials escaped. Every FTP
// operation on the account is addressed relative to it. Never log it.
std::string FTPFolderURL(const InstallSettings& settings);

// The same address without credentials, for log lines and messages.
std::string FTPDisplayURL(const InstallSettings& settings);

// An FTP url as libcurl 7.88 takes it. Every run of "/" in the path becomes
// one, so that a folder joined to a base URL that already ends in "/" still
// lies below the login folder ("ftp://h/a//b/" is "ftp://h/a/b/", "ftp://h//"
// is "ftp://h/") instead of being an absolute path. Paths are taken as plain
// names: a space, "#", "?" and "%" are escaped ("%20", "%23", "%3F", "%25"),
// because this libcurl refuses a raw space and reads the others as the
// URL's own syntax, while file and folder names may well contain them.
std::string FtpUrlForLibrary(std::string_view url);

// The same url with its path resolved from `loginFolder` (the absolute folder
// the server put the account in, as PWD said): one CWD then reaches any
// folder, where a relative path on a reused connection costs a CWD back to
// the login folder first. The url as FtpUrlForLibrary gives it when the
// login folder is not an absolute path.
std::string FtpUrlFromLoginFolder(std::string_view url, std::string_view loginFolder);
