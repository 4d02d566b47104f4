// How the location and web server pages read what the user typed and what
// they show back. No display needed: tests check the rules directly.
#pragma once

#include <string>

// The local folder as stored: trimmed, ending in the platform's separator
// unless empty, every "/" and "\" turned into that separator.
std::string StoredLocalFolder(const std::string& typed);

// Where the package files will lie locally: the folder, a separator when it
// ends in none and a name follows, then the package folder name; empty
// without a folder.
std::string LocalPackageLocation(const std::string& folder, const std::string& folderName);

// The web address as stored: trimmed; unless empty, ending in "/" and with
// "http://" in front when it names neither http:// nor https:// (in any case).
std::string StoredWebAddress(const std::string& typed);

// Where the package will be on the web: the address, "/" when it ends in
// none, then the package folder name; empty while the field holds no real
// address (no scheme, or only "http://").
std::string WebPackageLocation(const std::string& address, const std::string& folderName);

// The FTP folder as stored: trimmed, every "\" turned into "/", ending in "/"
// unless empty.
std::string StoredFtpFolder(const std::string& typed);

// Whether a stored FTP folder names a place outside the account's home: it
// starts with "/" or has ":" as its second character.
bool FtpFolderIsAbsolute(const std::string& folder);

// Where the package files will lie on the FTP server: the folder without one
// leading "/" or "\", a "/" when that is not empty, ends in none and a name
// follows, then the package folder name.
std::string FtpPackageLocation(const std::string& folder, const std::string& folderName);
