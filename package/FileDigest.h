// The digest a package records for each configuration file as shipped, so
// that the installer can tell a configured file from an untouched one.
#pragma once

#include <string>

// MD5 (RFC 1321) of `bytes` as 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::string& bytes);
