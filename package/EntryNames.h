// The one rule for archive entry names that become paths on disk or on the
// server: everything that extracts or uploads archive entries asks here.
#pragma once

#include <string>

// Whether an archive entry name may become a path below the target folder:
// not empty, not absolute (leading "/" or "\", or a drive letter), no ".."
// component ("/" and "\" both separate), no NUL and no control character.
bool IsSafeArchiveEntryName(const std::string& name);
