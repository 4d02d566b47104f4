// Permission texts of archive entries, the way a file listing shows them.
#pragma once

#include <cstdint>
#include <string>

// `typeLetter` ('-', 'd', 'l' ...) followed by the owner, group and other
// rwx triples of `mode`; set-user-id and set-group-id show as 's' in the
// execute place ('S' without execute), sticky as 't' ('T').
std::string ModeText(char typeLetter, uint32_t mode);

// mode & 0777 in octal, without leading zeros ("755", "0").
std::string ModeOctal(uint32_t mode);
