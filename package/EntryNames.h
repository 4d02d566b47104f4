// The one rule for archive entry names that become paths on disk or on the
// server: everything that extracts or uploads archive entries asks here.
#pragma once

#include <optional>
#include <string>

// Whether an archive entry name may become a path below the target folder:
// not empty, not absolute (leading "/" or "\", or a drive letter), no ".."
// component ("/" and "\" both separate), no NUL and no control character.
bool IsSafeArchiveEntryName(const std::string& name);

// The text without the blanks and unprintable characters at either end, as
// the installer trims what the user types.
std::string Trimmed(const std::string& text);

// The package folder name (from the package, saved settings, the command
// line or the user) ready for use: blanks and unprintable characters trimmed
// from both ends, then one leading and one trailing "/" or "\" removed.
// Nothing when what is left is "." or "..", or holds a separator or a control
// character; an empty name is valid (the package lands in the chosen folder
// itself).
std::optional<std::string> ValidPackageFolderName(const std::string& name);
