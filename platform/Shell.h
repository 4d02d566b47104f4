// Opening documents and web addresses with the desktop's default program.
#pragma once

#include <string>

namespace platform {

// Opens `target` (a file path or an address) with xdg-open, without waiting.
// When the environment variable KS_OPEN_LOG names a file, the target is
// appended to that file as a line instead (tests). Returns whether the
// request could be made; an empty target or one starting with "-" (which the
// opener would take for an option) is refused.
bool OpenWithShell(const std::string& target);

}  // namespace platform
