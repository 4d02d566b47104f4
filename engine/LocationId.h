// Earlier installations are stored under an identifier of their location: a
// digest of the location text in the form existing settings were written
// with, so that they are found again.
#pragma once

#include <string>
#include <string_view>

struct InstallSettings;

// "ftp://user@host/ftpDir/packageFolderName" for a remote target,
// "localDir/packageFolderName" for a local one.
std::string LocationText(const InstallSettings& s);

// 32 upper-case hex digits of LocationDigest(LocationText(s)).
std::string LocationIdentifier(const InstallSettings& s);

// MD4 with every 32-bit word of every block (padding and length included)
// read big-endian instead of little-endian; the state words are written out
// little-endian, A first. Upper-case hex.
std::string LocationDigest(std::string_view bytes);
